// Whether an instance has a working tunnel, as the tree's rows show it.
#pragma once

#include <string>
#include <unordered_set>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"

namespace torvane::app::features::resource_tree {

// The instances that have a "connected" tunnel, one whose key is the instance's key followed by
// ":" and a port: many instances are tested against one table without scanning it per instance.
class ConnectedTunnelInstances {
 public:
  explicit ConnectedTunnelInstances(const state::TunnelTable& tunnels);
  bool contains(const state::InstanceRef& instance) const { return keys_.contains(instance.key()); }

 private:
  // The instance keys of the connected tunnels.
  std::unordered_set<std::string> keys_;
};

}  // namespace torvane::app::features::resource_tree
