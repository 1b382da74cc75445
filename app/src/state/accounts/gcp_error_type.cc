/*
 * Sorts a printed cloud failure into an error class by plain substring search, and gives each
 * class a fixed printable name.
 */
#include "app/src/state/accounts/gcp_error_type.h"

#include <initializer_list>

namespace torvane::app::state {

GcpErrorType classifyGcpError(std::string_view text) {
  const auto contains = [&](std::initializer_list<std::string_view> needles) {
    for (auto n : needles) {
      if (text.find(n) != std::string_view::npos) return true;
    }
    return false;
  };
  // The groups are tried in this order and the first match returns, so a text holding both "403"
  // and "timeout" is permissionDenied. Because this is substring search, digits inside a longer
  // number, as in "14033", also match.
  if (contains({"PERMISSION_DENIED", "403"})) return GcpErrorType::permissionDenied;
  if (contains({"NOT_FOUND", "404"})) return GcpErrorType::notFound;
  if (contains({"UNAUTHENTICATED", "401"})) return GcpErrorType::unauthenticated;
  if (contains({"quota", "RESOURCE_EXHAUSTED"})) return GcpErrorType::quotaExceeded;
  if (contains({"network", "timeout", "connect"})) return GcpErrorType::network;
  return GcpErrorType::unknown;
}

std::string toString(GcpErrorType type) {
  switch (type) {
    case GcpErrorType::permissionDenied:
      return "GcpErrorType.permissionDenied";
    case GcpErrorType::notFound:
      return "GcpErrorType.notFound";
    case GcpErrorType::unauthenticated:
      return "GcpErrorType.unauthenticated";
    case GcpErrorType::quotaExceeded:
      return "GcpErrorType.quotaExceeded";
    case GcpErrorType::network:
      return "GcpErrorType.network";
    case GcpErrorType::unknown:
      return "GcpErrorType.unknown";
  }
  // Reached only when the value is none of the enumerators, for example after a cast, and falls
  // back to the unknown name.
  return "GcpErrorType.unknown";
}

}  // namespace torvane::app::state
