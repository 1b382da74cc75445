// The small pictures of the tree's rows, drawn once and shared by every row that shows them.
#pragma once

#include <gdkmm/pixbuf.h>

#include <map>
#include <string>
#include <tuple>

#include "app/src/features/resource_tree/tree_layout.h"
#include "platform/ui/colour.h"

namespace torvane::app::features::resource_tree {

class RowPictures {
 public:
  // The computer icon in the tone's colour; a tunnelled one carries the dark-green dot.
  Glib::RefPtr<Gdk::Pixbuf> computer(InstanceTone tone);
  // A filled circle or rounded square of `pixels`.
  Glib::RefPtr<Gdk::Pixbuf> dot(int pixels, ui::Argb colour, bool round);
  // A symbolic themed icon drawn in `colour`.
  Glib::RefPtr<Gdk::Pixbuf> icon(const std::string& name, ui::Argb colour);

  // Themes and scales change how icons look: everything is drawn again.
  void clear();

 private:
  std::map<InstanceTone, Glib::RefPtr<Gdk::Pixbuf>> computers_;
  std::map<std::tuple<int, ui::Argb, bool>, Glib::RefPtr<Gdk::Pixbuf>> dots_;
  std::map<std::pair<std::string, ui::Argb>, Glib::RefPtr<Gdk::Pixbuf>> icons_;
};

}  // namespace torvane::app::features::resource_tree
