#include "app/src/state/database_profiles/remote_port.h"

#include <cctype>
#include <climits>

#include "app/src/services/trimmed_text.h"

namespace torvane::app::state {
namespace {

// The text as a whole decimal number (blanks around it and a sign allowed), or none when it is
// not one; a number too large for an int reads as none too.
std::optional<long> parsedPort(const std::string& text) {
  const std::string typed = services::trimmedText(text);
  std::size_t at = 0;
  bool negative = false;
  if (!typed.empty() && (typed[0] == '+' || typed[0] == '-')) negative = typed[at++] == '-';
  if (at == typed.size()) return std::nullopt;
  long value = 0;
  for (; at < typed.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(typed[at]);
    if (!std::isdigit(c)) return std::nullopt;
    if (value > (INT_MAX - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace

long remotePortOf(const std::string& text, DatabaseType type) {
  return parsedPort(text).value_or(bridge::defaultRemotePort(type));
}

bool isTcpPort(long port) {
  return port >= 1 && port <= 65535;
}

}  // namespace torvane::app::state
