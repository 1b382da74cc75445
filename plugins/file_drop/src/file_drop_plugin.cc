/*
 * Registers the file drop plug-in by making the registrar's view a drop destination that reports
 * on the events channel, using the registrar's messenger. Without a view nothing is attached.
 */
#include "torvane/plugins/file_drop_plugin.h"

#include "file_drop_target.h"
#include "torvane/engine/callback_guard.h"

void file_drop_plugin_register_with_registrar(TorvanePluginRegistrar* registrar) {
  // A wrong registrar logs a critical and registers nothing.
  g_return_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar));
  torvane::engine::guard_callback("file_drop_plugin_register_with_registrar", [registrar] {
    GtkWidget* view = torvane_plugin_registrar_get_view(registrar);
    g_return_if_fail(view != nullptr);
    torvane::plugins::file_drop::attach_file_drop_target(
        torvane_plugin_registrar_get_messenger(registrar), view);
  });
}
