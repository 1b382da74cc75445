// The application's side of the desktop notifications plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/future.h"
#include "app/src/plugins/channel_client.h"

namespace torvane::app {

struct NotificationRequest {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  std::optional<std::string> payload;
  std::string category;
  std::string defaultActionLabel;
};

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
  async::Future<void> show(NotificationRequest request) const;

 private:
  // Held, so the tap handler can still be removed when the facility outlives the host's view.
  TorvaneMessenger* messenger_;
  app::ChannelClient channel_;
  bool servesTaps_ = false;
};

}  // namespace torvane::app
