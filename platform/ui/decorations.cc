/*
 * Makes small managed widgets: a pill label and a coloured icon styled through a per-widget CSS
 * provider, and a Dot drawing area that paints a circle or rounded square with Cairo. styleWidget
 * adds a new provider on each call, so declarations add up rather than replace each other.
 */
#include "platform/ui/decorations.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <numbers>

namespace torvane::ui {
namespace {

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
    // The alpha is the top byte, so 0x80 draws at about half opacity.
    cr->set_source_rgba(((colour_ >> 16) & 0xFF) / 255.0, ((colour_ >> 8) & 0xFF) / 255.0,
                        (colour_ & 0xFF) / 255.0, (colour_ >> 24) / 255.0);
    if (round_) {
      // The circle fits the smaller side, centred.
      cr->arc(w / 2, h / 2, std::min(w, h) / 2, 0, 2 * std::numbers::pi);
    } else {
      // The corner radius is a quarter of the smaller side; the four arcs run clockwise from the
      // top-right corner, and close_path joins them.
      const double r = std::min(w, h) / 4;
      cr->begin_new_sub_path();
      cr->arc(w - r, r, r, -std::numbers::pi / 2, 0);
      cr->arc(w - r, h - r, r, 0, std::numbers::pi / 2);
      cr->arc(r, h - r, r, std::numbers::pi / 2, std::numbers::pi);
      cr->arc(r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
      cr->close_path();
    }
    cr->fill();
    // Returning true stops any further draw handlers.
    return true;
  }

 private:
  Argb colour_;
  bool round_;
};

}  // namespace

void styleWidget(Gtk::Widget& widget, const std::string& declarations) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("* { " + declarations + " }");
  // One above application priority, so these declarations override providers added at that
  // priority.
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

Gtk::Label& makePill(const std::string& text, Argb foreground, Argb background, bool bold) {
  auto& pill = *Gtk::manage(new Gtk::Label(text));
  pill.get_style_context()->add_class("pill");
  pill.set_valign(Gtk::ALIGN_CENTER);
  styleWidget(pill, "color: " + cssColour(foreground) +
                        "; background-color: " + cssColour(background) +
                        "; border-radius: 10px; padding: 1px 7px; font-size: 10px;" +
                        (bold ? " font-weight: bold;" : ""));
  return pill;
}

Gtk::Widget& makeDot(int pixels, Argb colour, bool round) {
  return *Gtk::manage(new Dot(pixels, colour, round));
}

Gtk::Image& makeIcon(const std::string& iconName, int pixels, std::optional<Argb> colour) {
  auto& icon = *Gtk::manage(new Gtk::Image());
  // set_pixel_size overrides the button size the icon is looked up at.
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  icon.set_pixel_size(pixels);
  if (colour) styleWidget(icon, "color: " + cssColour(*colour) + ";");
  return icon;
}

}  // namespace torvane::ui
