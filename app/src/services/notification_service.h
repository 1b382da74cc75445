// The application's desktop notifications (English only). Notify calls never wait on the
// desktop and never fail; they show nothing unless the service is enabled and started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/services/notification_facility.h"
#include "app/src/services/notification_texts.h"
#include "app/src/services/preferences.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"

namespace torvane::app::services {

class NotificationService {
 public:
  using PreferencesSource = std::function<async::Future<std::shared_ptr<Preferences>>()>;

  // The process's one service, over the default messenger and the real clock.
  static NotificationService& instance();

  NotificationService(std::shared_ptr<NotificationFacility> facility, PreferencesSource preferences,
                      async::Clock& clock);
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // Once: reads the switch (a failure of that read reaches the caller) and starts the facility
  // (a failure there is logged and turns notifications off for the run).
  async::Future<void> initialize();
  // Completes when the store has the new value; fails when it could not take it, and the switch
  // goes back to what is stored.
  async::Future<void> setEnabled(bool enabled);

  bool isEnabled() const { return enabled_; }
  bool isInitialized() const { return initialized_; }

  async::Future<void> notifyTunnelFailed(std::string instanceName, std::string projectId,
                                         int remotePort, std::string zone);
  async::Future<void> notifyTunnelReconnecting(int attempt, std::string instanceName,
                                               std::string projectId, int remotePort);
  async::Future<void> notifyTunnelReconnected(std::string instanceName, std::string projectId,
                                              int remotePort);
  async::Future<void> notifyTunnelGaveUp(std::string instanceName, std::string projectId,
                                         int remotePort);
  async::Future<void> notifyVmStateChange(std::string instanceName, std::string newStatus,
                                          std::string oldStatus, std::string projectId,
                                          std::string zone);
  async::Future<void> notifyLifecycleOperation(std::string instanceName, std::string operation,
                                               std::string projectId, bool success,
                                               std::string zone,
                                               std::optional<std::string> error = std::nullopt);
  async::Future<void> notifyGeneral(std::string body, std::string title);

 private:
  bool showing() const { return enabled_ && initialized_; }
  async::Future<void> showNotification(NotificationText text);
  static void onNotificationTap(const std::optional<std::string>& payload);

  std::shared_ptr<NotificationFacility> facility_;
  PreferencesSource preferences_;
  async::Clock& clock_;
  bool initialized_ = false;
  bool enabled_ = true;
};

}  // namespace torvane::app::services
