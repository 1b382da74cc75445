// Whether an instance has a working tunnel, as the tree's rows show it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "app/src/state/tunnels/tunnel_table.h"

namespace torvane::app {

// True when a "connected" tunnel's key is the instance name followed by ":" and a port. Tunnel
// keys carry no project or zone, so equally named instances elsewhere count as tunnelled too.
bool hasAnyActiveTunnel(const TunnelTable& tunnels, std::string_view instanceName);

// The same test for many instances against one table, without scanning it per instance.
class ConnectedTunnelNames {
 public:
  explicit ConnectedTunnelNames(const TunnelTable& tunnels);
  bool contains(const std::string& instanceName) const { return names_.contains(instanceName); }

 private:
  // Every prefix of a connected key that ends just before one of its ":".
  std::unordered_set<std::string> names_;
};

}  // namespace torvane::app
