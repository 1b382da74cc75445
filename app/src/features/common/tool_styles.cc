#include "app/src/features/common/tool_styles.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <array>
#include <sstream>
#include <utility>

namespace torvane::app {
namespace {

struct HueColour {
  Hue hue;
  const char* name;
  ui::Argb colour;
};

constexpr std::array<HueColour, 13> kHues{{
    {Hue::green, "green", ui::palette::green},
    {Hue::amber, "amber", ui::palette::amber},
    {Hue::red, "red", ui::palette::red},
    {Hue::grey, "grey", 0xFF757575},
    {Hue::orange, "orange", ui::palette::orange},
    {Hue::blue, "blue", ui::palette::blue},
    {Hue::lightBlue, "light-blue", ui::palette::lightBlue},
    {Hue::teal, "teal", ui::palette::teal},
    {Hue::indigo, "indigo", ui::palette::indigo},
    {Hue::deepPurple, "deep-purple", ui::palette::deepPurple},
    {Hue::snapshotReady, "snapshot-ready", 0xFF388E3C},
    {Hue::snapshotCreating, "snapshot-creating", 0xFFFFA000},
    {Hue::snapshotFailed, "snapshot-failed", 0xFFD32F2F},
}};

const HueColour& entryOf(Hue hue) {
  for (const HueColour& entry : kHues) {
    if (entry.hue == hue) return entry;
  }
  return kHues[3];
}

std::string hex(ui::Argb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", colour & 0xFFFFFFu);
  return text;
}

std::string styleSheet() {
  std::ostringstream css;
  // Coloured text is pulled towards the theme's text colour: darker on a light page, lighter on
  // a dark one.
  for (const HueColour& entry : kHues) {
    const std::string readable = "mix(" + hex(entry.colour) + ", @torvane_on_surface, 0.45)";
    css << ".tool-text-" << entry.name << " { color: " << readable << "; }\n"
        << ".tool-tinted-" << entry.name << " { color: " << readable << "; background-color: alpha("
        << hex(entry.colour) << ", 0.16); border-radius: 12px; padding: 2px 10px; }\n";
  }
  css << ".tool-text-primary { color: @torvane_primary; }\n"
         ".tool-title { font-size: 18px; font-weight: bold; }\n"
         ".tool-bold { font-weight: bold; }\n"
         ".tool-medium { font-weight: 500; }\n"
         ".tool-mono { font-family: monospace; }\n"
         ".tool-small { font-size: 12px; }\n"
         ".tool-caption { font-size: 11px; }\n"
         ".tool-row-label { font-size: 13px; }\n"
         ".tool-card { border: 1px solid alpha(@torvane_on_surface, 0.12); border-radius: 12px; "
         "padding: 12px; }\n"
         ".tool-console, .tool-console text { background-color: #121212; color: #b9f6ca; "
         "font-family: monospace; font-size: 12px; }\n"
         ".tool-script { background-color: #263238; color: #ffffff; font-family: monospace; "
         "border-radius: 8px; padding: 12px; }\n"
         ".tool-busy-layer { background-color: rgba(0, 0, 0, 0.45); }\n"
         ".tool-busy-card { background-color: @torvane_dialog; color: @torvane_on_surface; "
         "border-radius: 12px; padding: 24px; }\n"
         ".tool-badge { border-radius: 16px; min-width: 32px; min-height: 32px; }\n";
  return css.str();
}

}  // namespace

void useToolStyles() {
  static bool installed = false;
  if (installed) return;
  const Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
  if (!screen) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(styleSheet());
  // Above the theme, so that a tool's class decides over the theme's colour for a label.
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  installed = true;
}

std::string textClass(Hue hue) {
  return std::string("tool-text-") + entryOf(hue).name;
}

std::string tintedClass(Hue hue) {
  return std::string("tool-tinted-") + entryOf(hue).name;
}

Hue hueOf(ui::Argb colour) {
  for (const HueColour& entry : kHues) {
    if (entry.colour == colour) return entry.hue;
  }
  return Hue::grey;
}

Gtk::Widget& withClasses(Gtk::Widget& widget, std::initializer_list<std::string_view> classes) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  for (std::string_view name : classes) style->add_class(std::string(name));
  return widget;
}

void setClass(Gtk::Widget* widget, const std::string& styleClass, bool present) {
  if (widget == nullptr) return;
  if (present) {
    widget->get_style_context()->add_class(styleClass);
  } else {
    widget->get_style_context()->remove_class(styleClass);
  }
}

}  // namespace torvane::app
