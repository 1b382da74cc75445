#include "app/src/features/workspace/strip/workspace_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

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
)";

}  // namespace

void ensureWorkspaceStyle(Gtk::Widget& widget) {
  const Glib::RefPtr<Gdk::Screen> screen = widget.get_screen();
  if (!screen) return;
  static constexpr char kKey[] = "torvane-workspace-style";
  GObject* object = G_OBJECT(screen->gobj());
  if (g_object_get_data(object, kKey)) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(kCss);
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
