/*
 * Lays out the shown children left to right, starting a new line when the next child would pass
 * the box's width. place() computes the positions both for the height request and for the
 * allocation, so the measured height matches the final layout. Height depends on width; width is
 * requested from the children's widths alone. The box has no window of its own, so the positions
 * place() returns are shifted by the box's allocation before the children get them.
 */
#include "platform/ui/wrap_box.h"

#include <algorithm>

namespace torvane::ui {

WrapBox::WrapBox(int columnSpacing, int rowSpacing)
    : columnSpacing_(columnSpacing), rowSpacing_(rowSpacing) {
  // Without its own GdkWindow the children draw in the parent's window.
  set_has_window(false);
  set_redraw_on_allocate(false);
}

WrapBox::~WrapBox() {
  // A box deleted before its children lets them go.
  for (Gtk::Widget* child : children_) child->unparent();
}

Gtk::SizeRequestMode WrapBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WrapBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Minimum is the widest child minimum. Natural is all shown children on one line. Naturals 40,
  // 60 and 30 with spacing 6 give 40+6+60+6+30 = 142.
  minimum = 0;
  natural = 0;
  int shown = 0;
  for (Gtk::Widget* child : children_) {
    if (!child->get_visible()) continue;
    int childMinimum = 0;
    int childNatural = 0;
    child->get_preferred_width(childMinimum, childNatural);
    minimum = std::max(minimum, childMinimum);
    // `shown++ > 0` adds spacing only between shown children, never before the first.
    natural += childNatural + (shown++ > 0 ? columnSpacing_ : 0);
  }
}

void WrapBox::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  int height = 0;
  place(width, height);
  minimum = height;
  natural = height;
}

void WrapBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int width = 0;
  int naturalWidth = 0;
  // With no width given, the height is measured at the minimum width, where the most lines break.
  get_preferred_width_vfunc(width, naturalWidth);
  get_preferred_height_for_width_vfunc(width, minimum, natural);
}

void WrapBox::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  // Width does not depend on height, so the height is ignored.
  get_preferred_width_vfunc(minimum, natural);
}

std::vector<WrapBox::Placed> WrapBox::place(int width, int& height) const {
  std::vector<Placed> placed;
  int x = 0;
  int lineTop = 0;
  int lineHeight = 0;
  std::size_t lineStart = 0;
  // Gives every child of the finished line that line's tallest height, so the children of a line
  // share their top and height.
  const auto endLine = [&] {
    for (std::size_t i = lineStart; i < placed.size(); ++i) placed[i].area.set_height(lineHeight);
  };
  for (Gtk::Widget* child : children_) {
    if (!child->get_visible()) continue;
    int minimumWidth = 0;
    int naturalWidth = 0;
    child->get_preferred_width(minimumWidth, naturalWidth);
    // Natural width is capped at the box width but never below the child's minimum. In a 100 wide
    // box, min 30 with natural 150 gives 100; min 120 gives 120.
    const int childWidth = std::max(minimumWidth, std::min(naturalWidth, width));
    // `x > 0` keeps the first child of a line on that line even when it is too wide, so no empty
    // line is made.
    if (x > 0 && x + childWidth > width) {
      endLine();
      lineTop += lineHeight + rowSpacing_;
      x = 0;
      lineHeight = 0;
      lineStart = placed.size();
    }
    int minimumHeight = 0;
    int naturalHeight = 0;
    child->get_preferred_height_for_width(childWidth, minimumHeight, naturalHeight);
    lineHeight = std::max(lineHeight, naturalHeight);
    placed.push_back({child, Gtk::Allocation(x, lineTop, childWidth, naturalHeight)});
    x += childWidth + columnSpacing_;
  }
  endLine();
  // With no shown child the height is 0, not a lone row spacing.
  height = placed.empty() ? 0 : lineTop + lineHeight;
  return placed;
}

void WrapBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  int height = 0;
  for (Placed& shown : place(allocation.get_width(), height)) {
    Gtk::Allocation area = shown.area;
    // place() works from (0, 0). The box shares its parent's window, so each area is moved by the
    // box's own position.
    area.set_x(area.get_x() + allocation.get_x());
    area.set_y(area.get_y() + allocation.get_y());
    shown.child->size_allocate(area);
  }
}

void WrapBox::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove the child it is given.
  for (Gtk::Widget* child : std::vector<Gtk::Widget*>(children_)) callback(child->gobj(), data);
}

void WrapBox::on_add(Gtk::Widget* child) {
  // The order of `children_` is the layout order and the forall order.
  children_.push_back(child);
  child->set_parent(*this);
}

void WrapBox::on_remove(Gtk::Widget* child) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end()) return;
  // Read before unparenting. A resize is queued only when a shown child leaves a shown box,
  // because only then does the layout change.
  const bool wasVisible = child->get_visible();
  child->unparent();
  children_.erase(found);
  if (wasVisible && get_visible()) queue_resize();
}

GType WrapBox::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

}  // namespace torvane::ui
