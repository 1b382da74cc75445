// The application library's entry points: the engine view registers its plug-ins, then runs main,
// which starts the services in a fixed order and shows the application root.
#include <gtkmm/main.h>

#include <memory>

#include "app/my_app.h"
#include "app/plugin_registrant.h"
#include "app/src/bridge/api/api.h"
#include "app/src/plugins/app_assets.h"
#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/file_drop/desktop_drop_regions.h"
#include "app/src/services/notification_service.h"
#include "app/src/services/storage_service.h"
#include "app/src/services/window_control.h"
#include "platform/sys/debug_log.h"
#include "platform/ui/secret_clipboard.h"
#include "platform/ui/texts.h"
#include "torvane/engine/app_abi.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app {
namespace {

// Everything the running application holds; it lives until the process ends.
struct Application {
  std::unique_ptr<services::WindowControl> window;
  std::unique_ptr<torvane::state::ProviderContainer> container;
  std::unique_ptr<MyApp> root;
};

Application& application() {
  static auto* app = new Application();
  return *app;
}

async::Future<void> startUp(const TorvaneHost* host) {
  Application& app = application();
  app.window = std::make_unique<services::WindowControl>(host->messenger(host->view));
  plugins::DesktopDropRegions::instance().serve(host->messenger(host->view),
                                                GTK_WIDGET(host->view));
  if (const char* assets = host->assets_path(host->view)) plugins::setAssetsDirectory(assets);
  if (const char* catalogues = host->locale_path(host->view)) ui::setCatalogueDirectory(catalogues);
  // A failure of any of these four ends start-up: no screen is ever shown.
  co_await app.window->ensureInitialized();
  co_await app.window->setPreventClose(true);
  co_await services::StorageService::instance().init();
  co_await bridge::NativeCore::init();

  try {
    co_await bridge::initLoggingSystem();
    sys::debugLog("✓ Logging system initialized");
  } catch (...) {
    sys::debugLog("⚠️  Failed to initialize logging: " +
                  async::printedForm(std::current_exception()));
  }
  try {
    co_await services::NotificationService::instance().initialize();
    sys::debugLog("✓ Notification service initialized");
  } catch (...) {
    sys::debugLog("⚠️  Failed to initialize notifications: " +
                  async::printedForm(std::current_exception()));
  }
  try {
    const uint32_t removed = co_await bridge::cleanupRdpConfigFiles();
    if (removed > 0) {
      sys::debugLog("✓ Security cleanup: removed " + std::to_string(removed) +
                    " old RDP config file(s)");
    }
  } catch (...) {
    sys::debugLog("⚠️  Config cleanup failed: " + async::printedForm(std::current_exception()));
  }

  app.container = std::make_unique<torvane::state::ProviderContainer>(async::realClock());
  app.root = std::make_unique<MyApp>(*app.container, *app.window);
  host->attach_root(host->view, GTK_WIDGET(app.root->root().gobj()));
  // A copied password does not outlive the application on the clipboard.
  host->add_shutdown_hook(
      host->view, [](void*) { ui::wipeOwnedSecret(); }, nullptr);
  services::StorageService& storage = services::StorageService::instance();
  const std::optional<plugins::PreferenceLoadProblem> problem = storage.takePreferenceLoadProblem();
  std::size_t projectIdsDropped = 0;
  try {
    projectIdsDropped = storage.projectIdsOverLimit();
  } catch (...) {
    // A broken account-project map is the holders' to report where it is read.
  }
  app.root->tellPreferenceProblems(problem, projectIdsDropped);
}

async::Future<void> run(const TorvaneHost* host) {
  try {
    co_await startUp(host);
  } catch (...) {
    const std::string reason = async::printedForm(std::current_exception());
    host->report_startup_failure(host->view, reason.c_str());
  }
}

}  // namespace
}  // namespace torvane::app

extern "C" __attribute__((visibility("default"))) void torvane_app_register_plugins(
    const TorvaneHost* host) {
  torvane::engine::guard_callback("registering the application's plug-ins", [host] {
    if (host != nullptr) torvane::app::registerAppPlugins(*host);
  });
}

// The arguments are the program's, without its name; the application has no use for them.
extern "C" __attribute__((visibility("default"))) int torvane_app_main(const TorvaneHost* host, int,
                                                                       const char* const*) {
  return torvane::engine::guard_callback("starting the application", 1, [host] {
    Gtk::Main::init_gtkmm_internals();
    torvane::async::spawn(torvane::app::run(host), "start-up");
    return 0;
  });
}
