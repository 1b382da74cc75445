/*
 * Builds and splits tunnel keys. makeTunnelKey appends ":" and the port to the instance key.
 * parseTunnelKey splits at every colon, rebuilding the instance from the first three parts and the
 * port from the last. isTunnelKeyOf matches by prefix alone.
 */
#include "app/src/state/tunnels/tunnel_key.h"

#include <charconv>
#include <vector>

namespace torvane::app::state {

namespace {

constexpr size_t kParts = 4;

// Splits at every colon and keeps empty parts: "a::b" gives "a", "", "b", and a key without a
// colon gives one part.
std::vector<std::string> partsOf(const std::string& key) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t colon = key.find(':'); colon != std::string::npos; colon = key.find(':', start)) {
    parts.push_back(key.substr(start, colon - start));
    start = colon + 1;
  }
  parts.push_back(key.substr(start));
  return parts;
}

}  // namespace

std::string makeTunnelKey(const InstanceRef& instance, int port) {
  return instance.key() + ":" + std::to_string(port);
}

std::optional<TunnelKeyParts> parseTunnelKey(const std::string& key) {
  std::vector<std::string> parts = partsOf(key);
  if (parts.size() != kParts) return std::nullopt;
  const std::string& portText = parts.back();
  const char* first = portText.data();
  const char* last = first + portText.size();
  // from_chars does not accept a leading '+', so it is skipped here: "+22" parses as 22, while "+"
  // alone leaves nothing and fails below.
  if (first != last && *first == '+') ++first;
  int port = 0;
  const auto [end, ec] = std::from_chars(first, last, port);
  if (first == last || ec != std::errc() || end != last) return std::nullopt;
  return TunnelKeyParts{InstanceRef{std::move(parts[0]), std::move(parts[1]), std::move(parts[2])},
                        port};
}

bool isTunnelKeyOf(const std::string& key, const InstanceRef& instance) {
  return key.starts_with(instance.key() + ":");
}

}  // namespace torvane::app::state
