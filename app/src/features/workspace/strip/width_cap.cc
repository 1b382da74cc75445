/*
 * Reports the child's width preferences clamped to maxWidth_, leaves the height to the child at
 * the width it gets, and gives the child the whole allocation, so a wider child gets less room
 * than it asks for.
 */
#include "app/src/features/workspace/strip/width_cap.h"

#include <algorithm>

namespace torvane::app::features::workspace {

void WidthCap::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    child->get_preferred_width(minimum, natural);
  }
  // With a cap of 140, a label wanting 300 pixels is reported as wanting 140, and one wanting 90
  // keeps 90.
  minimum = std::min(minimum, maxWidth_);
  natural = std::min(natural, maxWidth_);
}

void WidthCap::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    child->get_preferred_height_for_width(width, minimum, natural);
  }
}

void WidthCap::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    child->size_allocate(allocation);
  }
}

}  // namespace torvane::app::features::workspace
