/*
 * Installs one CSS provider with the file-transfer style classes on a widget's screen. This
 * happens the first time any widget on that screen asks; later calls for the same screen find the
 * provider stored under a key on the screen object and return. The rules refer to the theme's
 * named colours, and the outcome colours are mixed towards the text colour.
 */
#include "app/src/features/sftp_browser/sftp_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace torvane::app {
namespace {

// Outcome colours are mixed towards the text colour of the theme, darker on light pages and
// lighter on dark ones, so that they read at 4.5:1 or better in both.
constexpr const char* kCss = R"(
.sftp-header { background-color: alpha(@torvane_primary, 0.08); padding: 8px 12px; }
.sftp-header-title { font-weight: bold; }
.sftp-path, .sftp-hint { font-size: 0.85em; color: @torvane_on_surface_variant; }
.sftp-divider { background-color: @torvane_outline; min-height: 1px; min-width: 1px; }
.sftp-split { border-right: 2px solid @torvane_outline; }
.sftp-error-banner { background-color: alpha(@torvane_error, 0.12);
  border: 1px solid mix(@torvane_error, @torvane_on_surface, 0.4); border-radius: 8px;
  padding: 8px 12px; margin: 4px 8px; }
.sftp-error-text, .sftp-preview-error, .transfer-failed {
  color: mix(@torvane_error, @torvane_on_surface, 0.4); }
.transfer-done { color: mix(@torvane_success, @torvane_on_surface, 0.45); }
.transfer-cancelled { color: mix(@torvane_warning, @torvane_on_surface, 0.45); }
.sftp-status-row { padding: 4px 12px; }
.sftp-drop-area { border: 3px solid transparent; }
.sftp-drop-area.desktop-hover { border-color: #2196f3; background-color: alpha(#2196f3, 0.08); }
.sftp-drop-overlay { background-color: alpha(#2196f3, 0.15); }
.sftp-drop-overlay-text { font-size: 1.6em; font-weight: bold; }
.sftp-empty-text { color: @torvane_on_surface_variant; }
.sftp-empty-text.hover { color: mix(#2196f3, @torvane_on_surface, 0.35); font-weight: bold; }
.sftp-drop-target { border: 2px solid @torvane_primary; }
.sftp-pane { border: 2px solid transparent; }
.sftp-drawer { border-top: 2px solid @torvane_outline; padding: 4px 8px; }
.sftp-drawer-title { font-weight: 600; }
.sftp-preview-text { font-family: monospace; font-size: 13px; }
.sftp-preview-box { background-color: alpha(@torvane_on_surface, 0.06); border-radius: 8px;
  padding: 8px; }
.sftp-preview-box textview, .sftp-preview-box text { background-color: transparent; }
.sftp-local-header { background-color: alpha(@torvane_primary, 0.08); padding: 6px 10px; }
.sftp-compact { padding: 2px; min-height: 0; min-width: 0; }
)";

}  // namespace

void ensureSftpStyle(Gtk::Widget& widget) {
  const Glib::RefPtr<Gdk::Screen> screen = widget.get_screen();
  // Without a screen nothing is installed and no marker is set, so a later call can still install
  // the styles.
  if (!screen) return;
  static constexpr char kKey[] = "torvane-sftp-style";
  GObject* object = G_OBJECT(screen->gobj());
  // One lookup both tests whether the styles are installed and finds the provider, because the
  // stored value is the provider itself.
  if (g_object_get_data(object, kKey)) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(kCss);
  // Application priority places these rules above the theme's own for the same selectors.
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // release() gives the RefPtr's reference to the screen's data. The destroy callback unreferences
  // it when the data is removed or the screen is finalized, so the provider lives as long as the
  // marker does.
  g_object_set_data_full(object, kKey, provider.release(),
                         [](gpointer p) { static_cast<Gtk::CssProvider*>(p)->unreference(); });
}

}  // namespace torvane::app
