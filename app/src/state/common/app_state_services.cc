#include "app/src/state/common/app_state_services.h"

namespace torvane::app::state {

// Builds the process-wide table once, on first call, and returns it by reference so its entries
// can be replaced; each default entry forwards to that service's own instance().
AppStateServices& appStateServices() {
  static AppStateServices services{
      .storage = []() -> services::StorageService& { return services::StorageService::instance(); },
      .preferences = [] { return services::Preferences::instance(); },
      .notifications = []() -> services::NotificationService& {
        return services::NotificationService::instance();
      },
  };
  return services;
}

}  // namespace torvane::app::state
