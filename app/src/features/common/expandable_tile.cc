#include "app/src/features/common/expandable_tile.h"

#include "platform/ui/style_classes.h"

namespace torvane::app {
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
  });
}

void ExpandableTile::setHeader(Gtk::Widget& header) {
  row_.pack_start(header, Gtk::PACK_EXPAND_WIDGET);
}

void ExpandableTile::setBody(Gtk::Widget& body) {
  body_.pack_start(body, Gtk::PACK_SHRINK);
  body.show_all();
}

}  // namespace torvane::app
