/*
 * Builds small display widgets, each handed out managed, so the container it is added to owns and
 * deletes it. Pills, avatars and icons take their colours from style classes; dots paint their own
 * colour with cairo.
 */
#include "platform/ui/pills_dots_icons.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <numbers>

#include "platform/ui/style_classes.h"

namespace torvane::ui {
namespace {

constexpr int kAvatarPixels = 36;
constexpr int kAvatarIconPixels = 20;

class Dot : public Gtk::DrawingArea {
 public:
  Dot(int pixels, Argb colour, bool round) : colour_(colour), round_(round) {
    set_size_request(pixels, pixels);
    set_valign(Gtk::ALIGN_CENTER);
    set_halign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // The colour is packed as ARGB: 0x80FF0000, for instance, gives red 1.0, green 0, blue 0 and
    // alpha 128/255, about 0.5.
    cr->set_source_rgba(((colour_ >> 16) & 0xFF) / 255.0, ((colour_ >> 8) & 0xFF) / 255.0,
                        (colour_ & 0xFF) / 255.0, (colour_ >> 24) / 255.0);
    if (round_) {
      cr->arc(w / 2, h / 2, std::min(w, h) / 2, 0, 2 * std::numbers::pi);
    } else {
      // The corner radius is a quarter of the shorter side, e.g. 3 px for a 12-px dot; each
      // quarter arc joins the previous one with a straight edge, going clockwise from the top
      // right corner.
      const double r = std::min(w, h) / 4;
      // Starts a fresh path so no line runs in from an earlier point.
      cr->begin_new_sub_path();
      cr->arc(w - r, r, r, -std::numbers::pi / 2, 0);
      cr->arc(w - r, h - r, r, 0, std::numbers::pi / 2);
      cr->arc(r, h - r, r, std::numbers::pi / 2, std::numbers::pi);
      cr->arc(r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
      cr->close_path();
    }
    cr->fill();
    return true;
  }

 private:
  Argb colour_;
  bool round_;
};

}  // namespace

Gtk::Label& makePill(const std::string& text, std::string_view classes) {
  auto& pill = styled(*Gtk::manage(new Gtk::Label(text)), "pill");
  addStyleClasses(pill, classes);
  pill.set_valign(Gtk::ALIGN_CENTER);
  return pill;
}

Gtk::Widget& makeDot(int pixels, Argb colour, bool round) {
  return *Gtk::manage(new Dot(pixels, colour, round));
}

Gtk::Widget& makeAvatar(const std::string& iconName, std::string_view classes) {
  auto& disc = styled(*Gtk::manage(new Gtk::Box()), "avatar");
  addStyleClasses(disc, classes);
  disc.set_size_request(kAvatarPixels, kAvatarPixels);
  disc.set_valign(Gtk::ALIGN_CENTER);
  disc.set_halign(Gtk::ALIGN_CENTER);
  // The icon expands to sit in the disc's middle; were that passed up, the disc would take a share
  // of its row's spare width and push what follows it away from the start.
  disc.set_hexpand(false);
  disc.set_vexpand(false);
  // No classes here: the icon takes its colour from the disc around it.
  auto& icon = makeIcon(iconName, kAvatarIconPixels);
  icon.set_hexpand(true);
  icon.set_vexpand(true);
  disc.pack_start(icon, Gtk::PACK_EXPAND_WIDGET);
  return disc;
}

Gtk::Image& makeIcon(const std::string& iconName, int pixels, std::string_view classes) {
  auto& icon = *Gtk::manage(new Gtk::Image());
  // The pixel size set next overrides this icon size, so the icon is drawn at exactly `pixels`.
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  icon.set_pixel_size(pixels);
  addStyleClasses(icon, classes);
  return icon;
}

}  // namespace torvane::ui
