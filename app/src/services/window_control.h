// The window's control through the window-management plug-in: the application, not the window
// system, decides when the window closes.
#pragma once

#include <functional>
#include <string>

#include "app/src/plugins/channel_client.h"
#include "platform/async/future.h"

namespace torvane::app::services {

class WindowControl {
 public:
  explicit WindowControl(TorvaneMessenger* messenger);
  ~WindowControl();
  WindowControl(const WindowControl&) = delete;
  WindowControl& operator=(const WindowControl&) = delete;

  async::Future<void> ensureInitialized() const;
  // While set, a close request is delivered to the close listener instead of closing the window.
  async::Future<void> setPreventClose(bool prevent) const;
  async::Future<void> destroy() const;

  // Receives the window's close requests; another listener replaces it, an empty one removes it.
  void setCloseListener(std::function<void()> listener);

 private:
  TorvaneMessenger* messenger_;
  plugins::ChannelClient channel_;
  std::function<void()> closeListener_;
};

}  // namespace torvane::app::services
