/*
 * Registers the secure storage plug-in by serving its channel on the registrar's messenger. A
 * wrong registrar logs a critical and registers nothing.
 */
#include "torvane/plugins/secure_storage_plugin.h"

#include "secure_storage_channel.h"
#include "torvane/engine/callback_guard.h"

void secure_storage_plugin_register_with_registrar(TorvanePluginRegistrar* registrar) {
  g_return_if_fail(TORVANE_IS_PLUGIN_REGISTRAR(registrar));
  torvane::engine::guard_callback("secure_storage_plugin_register_with_registrar", [registrar] {
    torvane::plugins::secure_storage::serve_secure_storage(
        torvane_plugin_registrar_get_messenger(registrar));
  });
}
