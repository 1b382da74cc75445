// The error text of a failed API call.
#pragma once

#include <string>

namespace torvane::native::rest {

// The text of a failed API call, keeping the HTTP status and the API's own code so that callers
// can classify it: "403 PERMISSION_DENIED: Required 'compute.instances.list' permission ...".
std::string apiErrorText(long httpStatus, const std::string& responseBody);

}  // namespace torvane::native::rest
