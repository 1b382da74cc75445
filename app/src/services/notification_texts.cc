#include "app/src/services/notification_texts.h"

#include "app/src/services/text_hash.h"

namespace torvane::app {

NotificationText tunnelFailedText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort, const std::string& zone) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash(instanceName + ":" + port),
      .title = "IAP Tunnel Failed: " + instanceName,
      .body = "Port " + port + " disconnected\n" + projectId + "/" + zone,
      .payload = "tunnel_failed:" + projectId + ":" + zone + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelReconnectingText(int attempt, const std::string& instanceName,
                                        const std::string& projectId, int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Reconnecting: " + instanceName,
      .body = "Port " + port + " - Attempt " + std::to_string(attempt) + "/" +
              std::to_string(kMaxReconnectAttempts) + "\n" + projectId,
      .payload = "tunnel_reconnecting:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelReconnectedText(const std::string& instanceName,
                                       const std::string& projectId, int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Reconnected: " + instanceName,
      .body = "Port " + port + " successfully restored\n" + projectId,
      .payload = "tunnel_reconnected:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelGaveUpText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Failed: " + instanceName,
      .body = "Port " + port + " - Gave up after " + std::to_string(kMaxReconnectAttempts) +
              " attempts\n" + projectId,
      .payload = "tunnel_gave_up:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText vmStateChangeText(const std::string& instanceName, const std::string& newStatus,
                                   const std::string& oldStatus, const std::string& projectId,
                                   const std::string& zone) {
  return {
      .id = textHash(instanceName),
      .title = "VM State Changed: " + instanceName,
      .body = oldStatus + " → " + newStatus + "\n" + projectId + "/" + zone,
      .payload = "vm_state_change:" + projectId + ":" + zone + ":" + instanceName,
  };
}

NotificationText lifecycleOperationText(const std::string& instanceName,
                                        const std::string& operation, const std::string& projectId,
                                        bool success, const std::string& zone,
                                        const std::optional<std::string>& error) {
  const std::string where = projectId + "/" + zone;
  return {
      .id = textHash(operation + ":" + instanceName),
      .title = success ? "✓ " + operation + " completed: " + instanceName
                       : "✗ " + operation + " failed: " + instanceName,
      .body = success ? where : error.value_or("Unknown error") + "\n" + where,
      .payload = "lifecycle:" + projectId + ":" + zone + ":" + instanceName + ":" + operation,
  };
}

NotificationText generalText(const std::string& body, const std::string& title,
                             std::chrono::system_clock::time_point now) {
  return {
      .id = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count(),
      .title = title,
      .body = body,
      .payload = std::nullopt,
  };
}

}  // namespace torvane::app
