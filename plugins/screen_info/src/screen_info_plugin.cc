/*
 * Registers the screen info plug-in by serving its channel on the registrar's messenger; no view
 * is needed.
 */
#include "torvane/plugins/screen_info_plugin.h"

#include "screen_info_channel.h"
#include "torvane/engine/callback_guard.h"

void screen_info_plugin_register_with_registrar(TorvanePluginRegistrar* registrar) {
  g_return_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar));
  torvane::engine::guard_callback("screen_info_plugin_register_with_registrar", [registrar] {
    torvane::plugins::screen_info::serve_screen_info(
        torvane_plugin_registrar_get_messenger(registrar));
  });
}
