/*
 * Turns port text into a number, using the database type's default remote port when the text is
 * not a plain signed integer, and checks numbers against the TCP port range.
 */
#include "app/src/features/database_profiles_provider/remote_port.h"

#include <cctype>
#include <climits>

namespace torvane::app {

std::optional<long> parsedPort(const std::string& text) {
  size_t at = 0;
  const size_t end = text.find_last_not_of(" \t\r\n");
  // Empty or all-whitespace text gives no port; end then marks the last non-space character, so
  // trailing blanks are skipped.
  if (end == std::string::npos) return std::nullopt;
  while (std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  if (at > end) return std::nullopt;
  long value = 0;
  for (; at <= end; ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!std::isdigit(c)) return std::nullopt;
    // Gives up before value * 10 + digit could pass INT_MAX, so "99999999999" gives no port rather
    // than a wrapped number.
    if (value > (INT_MAX - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

long remotePortOf(const std::string& text, DatabaseType type) {
  return parsedPort(text).value_or(bridge::defaultRemotePort(type));
}

bool isTcpPort(long port) {
  return port >= 1 && port <= 65535;
}

}  // namespace torvane::app
