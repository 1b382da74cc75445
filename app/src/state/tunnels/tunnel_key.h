// A tunnel's key: the VM's project id, zone and name and the remote port, joined by ":"
// ("alpha-project:europe-west1-b:web-1:22"). A VM's tunnels are its own, also where another project
// or zone has a VM of the same name.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/instances/instance_ref.h"

namespace torvane::app::state {

struct TunnelKeyParts {
  InstanceRef instance;
  int port = 0;
};

std::string makeTunnelKey(const InstanceRef& instance, int port);
// Only a key of exactly four parts whose last is an integer parses.
std::optional<TunnelKeyParts> parseTunnelKey(const std::string& key);
// The tunnels of an instance are the keys that begin with its instance key and ":".
bool isTunnelKeyOf(const std::string& key, const InstanceRef& instance);

}  // namespace torvane::app::state
