// A container that caps its child's width, for tab labels that end in an ellipsis.
#pragma once

#include <gtkmm/bin.h>

namespace torvane::app::features::workspace {

// Holds one child and asks for no more than `maxWidth` pixels for it, so that a long label ends
// in an ellipsis there.
class WidthCap : public Gtk::Bin {
 public:
  explicit WidthCap(int maxWidth) : maxWidth_(maxWidth) { set_has_window(false); }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  int maxWidth_;
};

}  // namespace torvane::app::features::workspace
