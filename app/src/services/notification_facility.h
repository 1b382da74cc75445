// The application's side of the desktop notifications plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/desktop_notifications/desktop_notification.h"
#include "platform/async/future.h"

namespace torvane::app::services {

class NotificationFacility {
 public:
  using TapHandler = std::function<void(const std::optional<std::string>& payload)>;

  explicit NotificationFacility(TorvaneMessenger* messenger);
  NotificationFacility(const NotificationFacility&) = delete;
  NotificationFacility& operator=(const NotificationFacility&) = delete;
  ~NotificationFacility();

  // `onTap` receives the payload of each clicked notification from then on.
  async::Future<void> initialize(std::string defaultActionName, std::string defaultIcon,
                                 TapHandler onTap);
  async::Future<void> show(plugins::DesktopNotification request) const;

 private:
  // Held, so the tap handler can still be removed when the facility outlives the host's view.
  TorvaneMessenger* messenger_;
  plugins::ChannelClient channel_;
  bool servesTaps_ = false;
};

}  // namespace torvane::app::services
