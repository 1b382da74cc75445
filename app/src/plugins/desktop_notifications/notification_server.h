// The desktop's notification server (freedesktop `org.freedesktop.Notifications` on the session
// bus): shows notifications under the application's own ids, replacing the one an id still
// shows, and reports clicks with the notification's payload.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glib.h>

#include "app/src/plugins/desktop_notifications/desktop_notification.h"

namespace torvane::app::plugins {

class NotificationServer {
 public:
  using TapHandler = std::function<void(const std::optional<std::string>& payload)>;
  // Receives NULL on success, else the failure (borrowed).
  using Done = std::function<void(const GError* error)>;

  NotificationServer();
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Connects to the session bus and listens for clicks and closings.
  void initialize(std::string defaultActionName, std::string iconPath, TapHandler onTap, Done done);
  void show(DesktopNotification notification, Done done);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace torvane::app::plugins
