// What the tunnel table's holder needs from the rest of the application, so that tests can give
// their own: the notification service, the instance records it refreshes and the preferred
// clients.
#pragma once

#include <functional>
#include <string>

#include "app/src/services/notification_service.h"
#include "platform/async/future.h"
#include "platform/state/ref.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::state {

struct ConnectionsDependencies {
  // Resolved on each use: the process's service exists only once the host has started.
  std::function<services::NotificationService&()> notifications;
  // After a power operation: reads the instance again wherever a list shows it. Never fails.
  std::function<async::Future<void>(torvane::state::Ref&, std::string projectId, std::string zone,
                                    std::string instanceName)>
      refreshInstance;
  std::function<RdpClientType(torvane::state::Ref&)> preferredRdpClient;
  std::function<VncClientType(torvane::state::Ref&)> preferredVncClient;
};

}  // namespace torvane::app::state
