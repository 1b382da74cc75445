// What each kind of desktop notification says, its id and its click payload (English only).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/src/services/reconnection_limit.h"

namespace torvane::app::services {

struct NotificationText {
  std::int64_t id = 0;
  std::string title;
  std::string body;
  std::optional<std::string> payload;

  bool operator==(const NotificationText&) const = default;
};

NotificationText tunnelFailedText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort, const std::string& zone);
// The three reconnection kinds share one id, so each replaces the tunnel's last one.
NotificationText tunnelReconnectingText(int attempt, const std::string& instanceName,
                                        const std::string& projectId, int remotePort);
NotificationText tunnelReconnectedText(const std::string& instanceName,
                                       const std::string& projectId, int remotePort);
NotificationText tunnelGaveUpText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort);
NotificationText vmStateChangeText(const std::string& instanceName, const std::string& newStatus,
                                   const std::string& oldStatus, const std::string& projectId,
                                   const std::string& zone);
NotificationText lifecycleOperationText(const std::string& instanceName,
                                        const std::string& operation, const std::string& projectId,
                                        bool success, const std::string& zone,
                                        const std::optional<std::string>& error);
// Its id is the time in whole seconds since the epoch.
NotificationText generalText(const std::string& body, const std::string& title,
                             std::chrono::system_clock::time_point now);

}  // namespace torvane::app::services
