// Where the Compute Engine v1 API is reached.
#pragma once

#include <string>

namespace torvane::native::rest {

// "https://compute.googleapis.com/compute/v1/", or CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE as
// the CLI reads it, always ending in "/". Throws NativeErrorException for an override that is
// not https, except plain http to a loopback address.
std::string computeBaseUrl();

// "https://oslogin.googleapis.com/", or CLOUDSDK_API_ENDPOINT_OVERRIDES_OSLOGIN by the same rule.
std::string osLoginBaseUrl();

// The rule computeBaseUrl applies to an override.
void requireSafeEndpoint(const std::string& url);

}  // namespace torvane::native::rest
