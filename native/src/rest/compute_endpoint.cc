/*
 * Finds the base URLs of the Compute and OS Login APIs. An unset or empty override variable gives
 * the built-in URL. A set one must pass requireSafeEndpointOf, and is then given a trailing "/".
 */
#include "native/src/rest/compute_endpoint.h"

#include <cstdlib>
#include <regex>

#include "native/src/core/native_errors.h"

namespace torvane::native::rest {
namespace {

constexpr const char* kDefaultBaseUrl = "https://compute.googleapis.com/compute/v1/";

// Matches the host as the endpoint rule captured it, so an IPv6 loopback arrives with its
// brackets; any 127.x.y.z form counts.
bool isLoopbackHost(const std::string& host) {
  static const std::regex ipv4Loopback("^127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$");
  return host == "localhost" || host == "[::1]" || std::regex_match(host, ipv4Loopback);
}

// `api` names the API in the error.
void requireSafeEndpointOf(const std::string& url, const char* api) {
  // scheme "://" host [":" port] ["/" path]; no user part, so no credentials in the URL.
  static const std::regex rule(
      "^(https?)://([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:]+\\])(:[0-9]{1,5})?(/[^\\s]*)?$");
  // The length first: the matcher recurses per character.
  constexpr size_t kLongestUrl = 2048;
  std::smatch match;
  // A user part such as "user@host" fails here, since "@" is outside the host pattern.
  if (url.size() > kLongestUrl || !std::regex_match(url, match, rule)) {
    throw core::NativeErrorException("Invalid " + std::string(api) + " API endpoint '" + url +
                                     "': expected https://host[:port]/path");
  }
  if (match[1] == "http" && !isLoopbackHost(match[2])) {
    throw core::NativeErrorException("Invalid " + std::string(api) + " API endpoint '" + url +
                                     "': plain http is allowed only to a loopback address");
  }
}

std::string baseUrl(const char* variable, const char* fallback, const char* api) {
  const char* override = std::getenv(variable);
  // The built-in fallback is returned without the check.
  if (override == nullptr || *override == '\0') return fallback;
  std::string url = override;
  requireSafeEndpointOf(url, api);
  if (url.back() != '/') url += '/';
  return url;
}

}  // namespace

// Checks a URL by the same rule, naming the Compute API in its error.
void requireSafeEndpoint(const std::string& url) {
  requireSafeEndpointOf(url, "Compute");
}

std::string computeBaseUrl() {
  return baseUrl("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", kDefaultBaseUrl, "Compute");
}

std::string osLoginBaseUrl() {
  return baseUrl("CLOUDSDK_API_ENDPOINT_OVERRIDES_OSLOGIN", "https://oslogin.googleapis.com/",
                 "OS Login");
}

}  // namespace torvane::native::rest
