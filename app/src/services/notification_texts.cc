/*
 * Builds the title, body, id and click payload of each kind of desktop notification as a
 * NotificationText. Outside values pass through inTitle or inBody before they reach a title or
 * body, while payloads join the raw values with ":". Most ids are textHash values of the instance
 * name plus the port or the operation, so a later notification about the same thing carries the
 * same id. Only generalText takes its id from the clock.
 */
#include "app/src/services/notification_texts.h"

#include <algorithm>
#include <string_view>

#include "app/src/services/cli_error_cause.h"
#include "app/src/services/text_hash.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::services {
namespace {

// Outside values (names, statuses, error texts) are drawn by the notification server: in the
// title as plain text, in the body as its markup. Each is kept on its line and shown with what
// would reorder it or hide escaped, as on screen; in the body its "&", "<" and ">" are escaped too.
std::string inTitle(std::string_view value) {
  return ui::visibleText(value);
}

// visibleText runs first, so whatever it puts into the text is escaped as well. For example, "a<b
// & c" becomes "a&lt;b &amp; c".
std::string inBody(std::string_view value) {
  std::string body;
  for (const char c : ui::visibleText(value)) {
    switch (c) {
      case '&':
        body += "&amp;";
        break;
      case '<':
        body += "&lt;";
        break;
      case '>':
        body += "&gt;";
        break;
      default:
        body += c;
    }
  }
  return body;
}

// What went wrong, in the words of whoever said it: the CLI's cause, whatever its layout, else the
// first line of the failure without its printed wrapper. The whole text is in the program's log.
std::string causeOf(const std::string& failure) {
  // A non-empty CLI cause wins; only when cliErrorCause finds none does the first printed line
  // stand in.
  const std::string unwrapped = unwrappedFailure(failure);
  if (std::string cause = cliErrorCause(unwrapped); !cause.empty()) return cause;
  std::string_view printed = unwrapped;
  // find_first_not_of gives npos on an all-blank text, and min clamps that to the size, so "  \n"
  // yields an empty view instead of making substr throw.
  printed = printed.substr(std::min(printed.size(), printed.find_first_not_of(" \t\r\n")));
  // With no newline, find gives npos and the rest is kept whole. For example, "\n  Error: x\nmore"
  // gives "Error: x".
  return std::string(printed.substr(0, printed.find('\n')));
}

}  // namespace

NotificationText tunnelFailedText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort, const std::string& zone) {
  // The port text is built once and shared by the id, the body and the payload.
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash(instanceName + ":" + port),
      .title = "IAP Tunnel Failed: " + inTitle(instanceName),
      .body = "Port " + port + " disconnected\n" + inBody(projectId) + "/" + inBody(zone),
      .payload = "tunnel_failed:" + projectId + ":" + zone + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelReconnectingText(int attempt, const std::string& instanceName,
                                        const std::string& projectId, int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Reconnecting: " + inTitle(instanceName),
      .body = "Port " + port + " - Attempt " + std::to_string(attempt) + "/" +
              std::to_string(kMaxReconnectAttempts) + "\n" + inBody(projectId),
      .payload = "tunnel_reconnecting:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelReconnectedText(const std::string& instanceName,
                                       const std::string& projectId, int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Reconnected: " + inTitle(instanceName),
      .body = "Port " + port + " successfully restored\n" + inBody(projectId),
      .payload = "tunnel_reconnected:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText tunnelGaveUpText(const std::string& instanceName, const std::string& projectId,
                                  int remotePort) {
  const std::string port = std::to_string(remotePort);
  return {
      .id = textHash("reconnect:" + instanceName + ":" + port),
      .title = "Tunnel Failed: " + inTitle(instanceName),
      .body = "Port " + port + " - Gave up after " + std::to_string(kMaxReconnectAttempts) +
              " attempts\n" + inBody(projectId),
      .payload = "tunnel_gave_up:" + projectId + ":" + instanceName + ":" + port,
  };
}

NotificationText vmStateChangeText(const std::string& instanceName, const std::string& newStatus,
                                   const std::string& oldStatus, const std::string& projectId,
                                   const std::string& zone) {
  return {
      .id = textHash(instanceName),
      .title = "VM State Changed: " + inTitle(instanceName),
      .body = inBody(oldStatus) + " → " + inBody(newStatus) + "\n" + inBody(projectId) + "/" +
              inBody(zone),
      .payload = "vm_state_change:" + projectId + ":" + zone + ":" + instanceName,
  };
}

NotificationText lifecycleOperationText(const std::string& instanceName,
                                        const std::string& operation, const std::string& projectId,
                                        bool success, const std::string& zone,
                                        const std::optional<std::string>& error) {
  // The project/zone line is escaped once and used by both the success and the failure body.
  const std::string where = inBody(projectId) + "/" + inBody(zone);
  return {
      .id = textHash(operation + ":" + instanceName),
      .title = success ? "✓ " + inTitle(operation) + " completed: " + inTitle(instanceName)
                       : "✗ " + inTitle(operation) + " failed: " + inTitle(instanceName),
      .body = success ? where : (error ? inBody(causeOf(*error)) : "Unknown error") + "\n" + where,
      .payload = "lifecycle:" + projectId + ":" + zone + ":" + instanceName + ":" + operation,
  };
}

NotificationText generalText(const std::string& body, const std::string& title,
                             std::chrono::system_clock::time_point now) {
  return {
      .id = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count(),
      .title = inTitle(title),
      .body = inBody(body),
      .payload = std::nullopt,
  };
}

}  // namespace torvane::app::services
