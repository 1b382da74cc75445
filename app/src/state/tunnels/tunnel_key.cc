#include "app/src/state/tunnels/tunnel_key.h"

#include <charconv>

namespace torvane::app {

std::string makeTunnelKey(const std::string& instanceName, int port) {
  return instanceName + ":" + std::to_string(port);
}

std::optional<TunnelKeyParts> parseTunnelKey(const std::string& key) {
  const auto colon = key.find(':');
  if (colon == std::string::npos || key.find(':', colon + 1) != std::string::npos) {
    return std::nullopt;
  }
  const std::string portText = key.substr(colon + 1);
  const char* first = portText.data();
  const char* last = first + portText.size();
  if (first != last && *first == '+') ++first;
  int port = 0;
  const auto [end, ec] = std::from_chars(first, last, port);
  if (first == last || ec != std::errc() || end != last) return std::nullopt;
  return TunnelKeyParts{key.substr(0, colon), port};
}

bool isTunnelKeyOf(const std::string& key, const std::string& instanceName) {
  const std::string prefix = instanceName + ":";
  return key.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace torvane::app
