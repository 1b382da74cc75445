// A real NotificationService whose desktop notifications plug-in is a recorder on a private
// messenger: every notification the state holders show is kept here in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/src/services/notification_service.h"
#include "platform/async/clock.h"
#include "torvane/engine/messenger.h"

namespace torvane::testing {

struct ShownNotification {
  std::int64_t id = 0;
  std::string title;
  std::string body;
};

class RecordedNotifications {
 public:
  // Starts the service (enabled, as with no stored switch).
  explicit RecordedNotifications(async::Clock& clock);
  ~RecordedNotifications();

  RecordedNotifications(const RecordedNotifications&) = delete;
  RecordedNotifications& operator=(const RecordedNotifications&) = delete;

  app::NotificationService& service() { return *service_; }
  const std::vector<ShownNotification>& shown() const { return shown_; }
  std::vector<std::string> titles() const;

 private:
  static void onCall(const char* method, GVariant* args, TorvaneMethodCall* call, void* self);

  TorvaneMessenger* messenger_;
  std::vector<ShownNotification> shown_;
  std::unique_ptr<app::NotificationService> service_;
};

}  // namespace torvane::testing
