/*
 * Registers the application's plug-ins on the host messenger. registerAppPlugins first makes the
 * messenger the default one. It then hands registerEach a list of named lambdas, which
 * registerEach runs in order, logging any exception via g_warning so one failure does not stop the
 * rest. The [&] captures are used only while registerEach runs, inside registerAppPlugins, so the
 * references they take stay valid.
 */
#include "app/plugin_registrant.h"

#include <glib.h>

#include <exception>
#include <string>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/desktop_notifications/desktop_notifications_channel.h"
#include "app/src/plugins/file_dialog/file_dialog_channel.h"
#include "app/src/plugins/preference_store/preference_store_channel.h"
#include "app/src/plugins/standard_directories/standard_directories.h"
#include "app/src/plugins/standard_directories/standard_directories_channel.h"
#include "platform/async/clock.h"
#include "platform/async/failure.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app {

namespace {

// Joined onto the application support directory to give the preference store's file.
constexpr char kPreferenceFileName[] = "preferences.json";

}  // namespace

void registerEach(const std::vector<PluginRegistration>& registrations) {
  for (const PluginRegistration& registration : registrations) {
    try {
      registration.registerPlugin();
    } catch (...) {
      g_warning("Failed to register plug-in %s: %s", registration.name.c_str(),
                async::printedForm(std::current_exception()).c_str());
    }
  }
}

void registerAppPlugins(const TorvaneHost& host) {
  TorvaneMessenger* messenger = host.messenger(host.view);
  // Set before any plug-in is registered.
  plugins::setDefaultMessenger(messenger);
  // The toplevel getter may outlive this call, so it copies this pointer instead of referring to
  // the call's locals.
  const TorvaneHost* hostTable = &host;
  registerEach({
      {"file_dialog",
       [&] {
         plugins::serveFileDialog(messenger,
                                  [hostTable] { return hostTable->toplevel(hostTable->view); });
       }},
      {"desktop_notifications",
       [&] {
         const char* assets = host.assets_path(host.view);
         // A host without an assets path gives the notifications an empty one.
         plugins::serveDesktopNotifications(messenger, assets != nullptr ? assets : "");
       }},
      {"standard_directories",
       [&] {
         plugins::serveStandardDirectories(messenger);
       }},
      {"preference_store",
       [&] {
         plugins::servePreferenceStore(messenger,
                                       plugins::applicationSupportDirectory() / kPreferenceFileName,
                                       async::realClock());
       }},
  });
}

}  // namespace torvane::app
