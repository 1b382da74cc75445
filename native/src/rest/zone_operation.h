// Waiting for a zone operation of the Compute API to finish.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "native/src/rest/compute_client.h"

namespace torvane::native::rest {

// The API holds a wait request for up to about two minutes while the operation runs; a request
// is given longer than that.
inline constexpr std::chrono::seconds kOperationWaitRequestTimeout{150};

// Waits until the zone operation `operation` (as the API returned it) is DONE, asking the API's
// wait method again while it runs (also after a wait request that timed out), for at most
// `limit`. An operation that ends with an error, or does not end in time, throws
// NativeErrorException naming `what`.
void waitForZoneOperation(const ComputeClient& client, const std::string& projectId,
                          const std::string& zone, nlohmann::json operation,
                          const std::string& what,
                          std::chrono::seconds limit = std::chrono::minutes(10),
                          std::chrono::seconds requestTimeout = kOperationWaitRequestTimeout);

// The error text of a finished operation: "503 ZONE_RESOURCE_POOL_EXHAUSTED: ...", or empty
// when it succeeded.
std::string operationErrorText(const nlohmann::json& operation);

}  // namespace torvane::native::rest
