// An icon cell of a list that screen readers read by a name, such as the action it stands for:
// a plain icon cell is read as nothing.
#pragma once

#include <gtkmm/cellrendererpixbuf.h>

#include <string>

namespace torvane::ui {

class NamedIconCell : public Gtk::CellRendererPixbuf {
 public:
  NamedIconCell();

  // Set, as the icon is, by the column's data function for the row it draws or reads out; empty
  // for a row the cell shows nothing in.
  void setAccessibleName(const std::string& name);
};

}  // namespace torvane::ui
