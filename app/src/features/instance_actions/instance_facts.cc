/*
 * Derives per-instance flags from a record and its tunnels, picks one instance's tunnels out of
 * the tunnel table, and compares two records as the overview shows them. tunnelsOfInstance feeds
 * factsOf, which folds every tunnel's status into the connected and busy flags; factsOf leaves
 * gone false.
 */
#include "app/src/features/instance_actions/instance_facts.h"

#include "app/src/state/instances/instance_status.h"

#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/tunnel_state.h"

namespace torvane::app::features::instance_actions {

std::vector<state::TunnelTable::Entry> tunnelsOfInstance(const state::TunnelTable& table,
                                                         const state::InstanceRef& instance) {
  std::vector<state::TunnelTable::Entry> tunnels;
  for (const state::TunnelTable::Entry& entry : table.entries()) {
    // Table order is kept, and an instance with no tunnels yields an empty vector.
    if (isTunnelKeyOf(entry.first, instance)) tunnels.push_back(entry);
  }
  return tunnels;
}

InstanceFacts factsOf(const GcpInstance& instance,
                      const std::vector<state::TunnelTable::Entry>& tunnels) {
  InstanceFacts facts;
  facts.running = instance.status == "RUNNING";
  facts.suspended = instance.status == "SUSPENDED";
  // Unlike running and suspended, stopped is not one exact text but any status isStoppedStatus
  // accepts.
  facts.stopped = state::isStoppedStatus(instance.status);
  facts.windows = instance.isWindows;
  // One connected tunnel is enough to set connected, and one connecting tunnel is enough to set
  // busy, so both can be true at once; with no tunnels both stay false.
  for (const auto& [key, tunnel] : tunnels) {
    facts.connected = facts.connected || tunnel->status == state::TunnelStatus::connected;
    facts.busy = facts.busy || tunnel->status == state::TunnelStatus::connecting;
  }
  return facts;
}

bool showsAlike(const GcpInstance& shown, const GcpInstance& next) {
  const auto labels = [](const GcpInstance& instance) {
    // A record without labels compares equal to one whose label list is empty.
    return instance.labels ? *instance.labels : std::vector<wire::StringPair>{};
  };
  return shown.name == next.name && shown.status == next.status && shown.zone == next.zone &&
         shown.machineType == next.machineType && shown.cpuCount == next.cpuCount &&
         shown.memoryMb == next.memoryMb && shown.diskGb == next.diskGb &&
         shown.osLogin == next.osLogin && shown.isWindows == next.isWindows &&
         labels(shown) == labels(next);
}

int iapCheckPort(const GcpInstance& instance) {
  return instance.isWindows ? 3389 : 22;
}

}  // namespace torvane::app::features::instance_actions
