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
  // The computer icon in `colour`, the theme's for the tone; a tunnelled one carries the
  // dark-green dot.
  Glib::RefPtr<Gdk::Pixbuf> computer(InstanceTone tone, ui::Argb colour);
  // A filled circle or rounded square of `pixels`.
  Glib::RefPtr<Gdk::Pixbuf> dot(int pixels, ui::Argb colour, bool round);
  // A symbolic themed icon drawn in `colour`.
  Glib::RefPtr<Gdk::Pixbuf> icon(const std::string& name, ui::Argb colour);

  // Themes and scales change how icons look: everything is drawn again.
  void clear();

 private:
  std::map<std::pair<InstanceTone, ui::Argb>, Glib::RefPtr<Gdk::Pixbuf>> computers_;
  std::map<std::tuple<int, ui::Argb, bool>, Glib::RefPtr<Gdk::Pixbuf>> dots_;
  std::map<std::pair<std::string, ui::Argb>, Glib::RefPtr<Gdk::Pixbuf>> icons_;
};

}  // namespace torvane::app::features::resource_tree
