// The class of a cloud error, read from its text.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::state {

enum class GcpErrorType {
  permissionDenied,
  notFound,
  unauthenticated,
  quotaExceeded,
  network,
  unknown
};

// The first of these found in the text decides, case-sensitively: "PERMISSION_DENIED" or "403",
// "NOT_FOUND" or "404", "UNAUTHENTICATED" or "401", "quota" or "RESOURCE_EXHAUSTED",
// "network", "timeout" or "connect".
GcpErrorType classifyGcpError(std::string_view printedFailure);

// "GcpErrorType." and the value's name.
std::string toString(GcpErrorType type);

}  // namespace torvane::app::state
