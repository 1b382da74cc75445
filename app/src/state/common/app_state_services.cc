#include "app/src/state/common/app_state_services.h"

namespace torvane::app {

AppStateServices& appStateServices() {
  static AppStateServices services{
      .storage = []() -> StorageService& { return StorageService::instance(); },
      .preferences = [] { return Preferences::instance(); },
      .notifications = []() -> NotificationService& { return NotificationService::instance(); },
  };
  return services;
}

}  // namespace torvane::app
