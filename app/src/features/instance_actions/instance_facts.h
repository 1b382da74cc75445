// What the instance actions derive from an instance record and the tunnel table at every change.
#pragma once

#include <string>
#include <vector>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::instance_actions {

// The instance's tunnels in table order: every entry whose key is its instance key, ":" and a
// port.
std::vector<state::TunnelTable::Entry> tunnelsOfInstance(const state::TunnelTable& table,
                                                         const state::InstanceRef& instance);

struct InstanceFacts {
  bool running = false;    // the record's status is exactly "RUNNING"
  bool suspended = false;  // exactly "SUSPENDED"
  bool stopped = false;    // one of the texts the cloud reports a stopped VM with
  bool windows = false;    // the record's operating system is Windows
  bool connected = false;  // one of its tunnels is connected
  bool busy = false;       // one of its tunnels is still connecting
  bool gone = false;       // its project's list no longer holds it

  bool operator==(const InstanceFacts&) const = default;
};

InstanceFacts factsOf(const GcpInstance& instance,
                      const std::vector<state::TunnelTable::Entry>& tunnels = {});

// Whether the overview shows the two records alike: every field, the labels by their values.
bool showsAlike(const GcpInstance& shown, const GcpInstance& next);

// The port an IAP check opens: one the VM serves, 3389 on Windows, 22 elsewhere.
int iapCheckPort(const GcpInstance& instance);

}  // namespace torvane::app::features::instance_actions
