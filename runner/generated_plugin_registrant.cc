/*
 * Registers the native plug-ins in table order. For each plug-in it asks the registry for a
 * registrar by name and passes the registrar to that plug-in's registration function. The
 * registrars are held until every plug-in is registered, then released in reverse order.
 */
#include "generated_plugin_registrant.h"

#include "torvane/plugins/file_drop_plugin.h"
#include "torvane/plugins/screen_info_plugin.h"
#include "torvane/plugins/secure_storage_plugin.h"
#include "torvane/plugins/window_manager_plugin.h"

namespace {

struct NativePlugin {
  const char* registrar_name;
  void (*register_with_registrar)(TorvanePluginRegistrar* registrar);
};

constexpr NativePlugin kNativePlugins[] = {
    {"FileDropPlugin", file_drop_plugin_register_with_registrar},
    {"SecureStoragePlugin", secure_storage_plugin_register_with_registrar},
    {"ScreenInfoPlugin", screen_info_plugin_register_with_registrar},
    {"WindowManagerPlugin", window_manager_plugin_register_with_registrar},
};
constexpr size_t kNativePluginCount = G_N_ELEMENTS(kNativePlugins);

}  // namespace

void register_plugins(TorvanePluginRegistry* registry) {
  // Zero-initialised, so the release loop can skip the slots of plug-ins that got no registrar.
  TorvanePluginRegistrar* registrars[kNativePluginCount] = {};
  for (size_t i = 0; i < kNativePluginCount; ++i) {
    registrars[i] = torvane_plugin_registry_get_registrar_for_plugin(
        registry, kNativePlugins[i].registrar_name);
    if (registrars[i] == nullptr) {
      g_warning("No registrar for plug-in %s; it is not registered",
                kNativePlugins[i].registrar_name);
      continue;
    }
    kNativePlugins[i].register_with_registrar(registrars[i]);
  }
  // Counts down from the count and indexes with i - 1, so the unsigned index never wraps below
  // zero.
  for (size_t i = kNativePluginCount; i > 0; --i) {
    if (registrars[i - 1] != nullptr) g_object_unref(registrars[i - 1]);
  }
}
