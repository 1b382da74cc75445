// The services the application's state holders reach: the process's own by default, the tests'
// when a test puts its own in place before the first holder is read.
#pragma once

#include <functional>
#include <memory>

#include "app/src/services/notification_service.h"
#include "app/src/services/preferences.h"
#include "app/src/services/storage_service.h"
#include "platform/async/future.h"

namespace torvane::app::state {

struct AppStateServices {
  std::function<services::StorageService&()> storage;
  std::function<async::Future<std::shared_ptr<services::Preferences>>()> preferences;
  std::function<services::NotificationService&()> notifications;
};

AppStateServices& appStateServices();

}  // namespace torvane::app::state
