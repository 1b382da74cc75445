#include "app/src/features/common/expandable_tile.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <algorithm>
#include <utility>

#include "platform/ui/after_layout.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/style_classes.h"

namespace torvane::app::features::common {
namespace {

constexpr const char* kClosedArrow = "pan-end-symbolic";
constexpr const char* kOpenArrow = "pan-down-symbolic";

}  // namespace

ExpandableTile::ExpandableTile() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  ui::addStyleClasses(*this, "tool-card");
  toggle_.set_relief(Gtk::RELIEF_NONE);
  row_.set_spacing(8);
  arrow_.set_from_icon_name(kClosedArrow, Gtk::ICON_SIZE_MENU);
  row_.pack_start(arrow_, Gtk::PACK_SHRINK);
  toggle_.add(row_);
  pack_start(toggle_, Gtk::PACK_SHRINK);
  // Only the toggle shows the body: a show_all() of the screen around leaves it as it is.
  body_.set_no_show_all(true);
  pack_start(body_, Gtk::PACK_SHRINK);
  toggle_.signal_toggled().connect([this] {
    arrow_.set_from_icon_name(expanded() ? kOpenArrow : kClosedArrow, Gtk::ICON_SIZE_MENU);
    body_.set_visible(expanded());
    revealWhenLaidOut_ = expanded() && !settingFromCode_;
  });
  // Only once laid out is the body's place known.
  body_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    if (!std::exchange(revealWhenLaidOut_, false)) return;
    // Scrolling moves the page's widgets; not while the toolkit is still placing them.
    ui::afterLayout([alive = ui::aliveWhileExists(*this), this] {
      if (ui::isAlive(alive)) bringIntoView();
    });
  });
}

void ExpandableTile::setExpanded(bool expanded) {
  settingFromCode_ = true;
  toggle_.set_active(expanded);
  settingFromCode_ = false;
}

void ExpandableTile::bringIntoView() {
  Gtk::ScrolledWindow* scroller = nullptr;
  for (Gtk::Widget* up = get_parent(); up && !scroller; up = up->get_parent()) {
    scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
  }
  Gtk::Widget* page = scroller ? scroller->get_child() : nullptr;
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(page)) page = viewport->get_child();
  int x = 0;
  int top = 0;
  if (!page || !translate_coordinates(*page, 0, 0, x, top)) return;
  const Glib::RefPtr<Gtk::Adjustment> scroll = scroller->get_vadjustment();
  const double bottom = top + get_allocated_height();
  const double shownTop = scroll->get_value();
  const double shownBottom = shownTop + scroll->get_page_size();
  if (top >= shownTop && bottom <= shownBottom) return;
  // As much of the tile as fits, never its header out of view.
  scroll->set_value(std::min<double>(top, bottom - scroll->get_page_size()));
}

void ExpandableTile::setHeader(Gtk::Widget& header) {
  row_.pack_start(header, Gtk::PACK_EXPAND_WIDGET);
}

void ExpandableTile::setBody(Gtk::Widget& body) {
  body_.pack_start(body, Gtk::PACK_SHRINK);
  body.show_all();
}

}  // namespace torvane::app::features::common
