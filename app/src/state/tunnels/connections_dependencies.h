// What the tunnel table's holder needs from the rest of the application, so that tests can give
// their own: the notification service, the instance list it refreshes and the preferred clients.
#pragma once

#include <functional>

#include "app/src/services/notification_service.h"
#include "platform/state/ref.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app {

struct ConnectionsDependencies {
  // Resolved on each use: the process's service exists only once the host has started.
  std::function<NotificationService&()> notifications;
  // Marks the single-project instance list for recomputation.
  std::function<void(state::Ref&)> refreshInstanceList;
  std::function<RdpClientType(state::Ref&)> preferredRdpClient;
  std::function<VncClientType(state::Ref&)> preferredVncClient;
};

}  // namespace torvane::app
