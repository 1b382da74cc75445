#include "app/src/features/workspace/strip/workspace_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <string>
#include <utility>

namespace torvane::app {
namespace {

constexpr const char* kCss = R"(
.workspace-tab { border-bottom: 2px solid transparent; border-left: 2px solid transparent; }
.workspace-tab.active-tab { border-bottom-color: @torvane_primary; }
.workspace-tab.active-tab label { font-weight: 700; }
.workspace-tab.drop-target { border-left-color: @torvane_primary; }
.workspace-tab button { padding: 2px 6px; min-height: 0; min-width: 0; }
.pinned-zone { border-right: 2px solid @torvane_outline; }
.tab-group { border-radius: 8px; padding: 0 2px; }
.group-header { border-radius: 8px; padding: 2px 8px; font-size: 12px; font-weight: 600; }
.compact-button { padding: 2px; min-height: 0; min-width: 0; }
.overview-headline { font-size: 22px; font-weight: 600; }
.overview-heading { font-size: 16px; font-weight: 600; }
.overview-small { font-size: 12px; }
.overview-caption { font-size: 11px; }
.overview-bold { font-weight: 700; }
.overview-mono { font-family: monospace; }
.overview-quiet { color: @torvane_on_surface_variant; }
.overview-machine-type { font-family: monospace; font-weight: 700; font-size: 12px;
  border: 1px solid alpha(@torvane_outline, 0.6); border-radius: 4px; padding: 1px 6px; }
.overview-box { border-radius: 12px; padding: 12px; }
.overview-chip { border-radius: 8px; padding: 2px 8px; font-size: 12px; }
.resource-chip { background-color: @torvane_card; border: 1px solid alpha(@torvane_outline, 0.5);
  border-radius: 8px; padding: 8px; }
.overview-footer { background-color: alpha(@torvane_outline, 0.12); border-radius: 6px;
  padding: 6px 8px; }
.tunnel-health-card { border-radius: 12px; border: 1px solid transparent; padding: 12px; }
.overview-badge { border-radius: 10px; padding: 1px 8px; font-size: 11px; font-weight: 700;
  color: #FFFFFF; }
button.overview-action { padding: 8px 14px; }
button.overview-action:disabled { opacity: 0.55; }
.field-refused { border: 1px solid @torvane_error; }
.field-custom { background-color: alpha(#2196F3, 0.12); }
)";

// The named hues the overview tints with. Text takes a mix with the theme's own text colour, so
// it stays readable on the tinted surface in the light and the dark theme alike.
constexpr std::pair<const char*, const char*> kHues[] = {
    {"red", "#F44336"},         {"green", "#4CAF50"}, {"orange", "#FF9800"}, {"purple", "#9C27B0"},
    {"deep-purple", "#673AB7"}, {"teal", "#009688"},  {"blue", "#2196F3"},   {"indigo", "#3F51B5"},
    {"amber", "#FFC107"},       {"grey", "#9E9E9E"},
};

std::string hueRules() {
  std::string css;
  for (const auto& [name, hex] : kHues) {
    const std::string hue = hex;
    const std::string text = "mix(@torvane_on_surface, " + hue + ", 0.4)";
    css += ".overview-hue-" + std::string(name) + " { color: " + text + "; }\n";
    css += ".overview-tint-" + std::string(name) + ", button.overview-tint-" + name +
           " { background-image: none; background-color: mix(@torvane_card, " + hue +
           ", 0.14); color: " + text + "; }\n";
    css += ".tunnel-health-card.overview-tint-" + std::string(name) +
           " { background-color: mix(@torvane_card, " + hue + ", 0.07); border-color: alpha(" +
           hue + ", 0.45); }\n";
    css += ".overview-badge.overview-fill-" + std::string(name) +
           " { background-color: mix(#000000, " + hue + ", 0.6); }\n";
    css += "image.overview-hue-" + std::string(name) + " { color: " + hue + "; }\n";
  }
  return css;
}

}  // namespace

void ensureWorkspaceStyle(Gtk::Widget& widget) {
  const Glib::RefPtr<Gdk::Screen> screen = widget.get_screen();
  if (!screen) return;
  static constexpr char kKey[] = "torvane-workspace-style";
  GObject* object = G_OBJECT(screen->gobj());
  if (g_object_get_data(object, kKey)) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(std::string(kCss) + hueRules());
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data_full(object, kKey, provider.release(),
                         [](gpointer p) { static_cast<Gtk::CssProvider*>(p)->unreference(); });
}

bool darkThemeShown(Gtk::Widget& widget) {
  Gdk::RGBA page;
  if (!widget.get_style_context()->lookup_color("torvane_page", page)) return false;
  const double luminance =
      0.2126 * page.get_red() + 0.7152 * page.get_green() + 0.0722 * page.get_blue();
  return luminance < 0.5;
}

}  // namespace torvane::app
