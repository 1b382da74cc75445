// A tunnel's key: the instance name, ":" and the remote port. Project and zone are not part of it.
#pragma once

#include <optional>
#include <string>

namespace torvane::app {

struct TunnelKeyParts {
  std::string instanceName;
  int port = 0;
};

std::string makeTunnelKey(const std::string& instanceName, int port);
// Only a key of exactly two parts whose second is an integer parses.
std::optional<TunnelKeyParts> parseTunnelKey(const std::string& key);
// The tunnels of an instance are the keys that begin with its name and ":".
bool isTunnelKeyOf(const std::string& key, const std::string& instanceName);

}  // namespace torvane::app
