/*
 * Entry point of the plug-in: checks the registrar, then serves the window-manager channel for the
 * registrar's view on its messenger. A registrar without a view logs a critical and serves
 * nothing.
 */
#include "torvane/plugins/window_manager_plugin.h"

#include "torvane/engine/callback_guard.h"
#include "window_manager.h"

void window_manager_plugin_register_with_registrar(TorvanePluginRegistrar* registrar) {
  g_return_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar));
  torvane::engine::guard_callback("window_manager_plugin_register_with_registrar", [registrar] {
    GtkWidget* view = torvane_plugin_registrar_get_view(registrar);
    g_return_if_fail(view != nullptr);
    torvane::plugins::window_manager::serve_window_manager(
        torvane_plugin_registrar_get_messenger(registrar), view);
  });
}
