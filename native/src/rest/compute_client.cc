/*
 * Sends Compute API requests. The constructor fixes the base URL and an access token for the
 * client's lifetime. get and post both go through send, which builds the URL with its query and
 * attaches the token. send then returns the answer as JSON, or throws NativeErrorException with
 * apiErrorText.
 */
#include "native/src/rest/compute_client.h"

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/bounded_json.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/access_token.h"
#include "native/src/rest/api_error.h"
#include "native/src/rest/compute_endpoint.h"
#include "native/src/rest/http_client.h"

namespace torvane::native::rest {
namespace {

// Percent-encodes every byte except the unreserved ones, so a value cannot break the query: a
// space becomes "%20", and UTF-8 "é" (bytes C3 A9) becomes "%C3%A9".
std::string percentEncoded(const std::string& value) {
  std::string encoded;
  for (const unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 0xF];
    }
  }
  return encoded;
}

}  // namespace

// The token is read only once, here, so a client made before forgetAccessToken keeps sending the
// old one.
ComputeClient::ComputeClient() : baseUrl_(computeBaseUrl()), token_(cliAccessToken()) {}

nlohmann::json ComputeClient::get(const std::string& path, const QueryParameters& query) const {
  return send("GET", path, query, nullptr, kRequestTimeout);
}

nlohmann::json ComputeClient::post(const std::string& path, const nlohmann::json& body,
                                   std::chrono::seconds timeout) const {
  return send("POST", path, {}, body, timeout);
}

nlohmann::json ComputeClient::send(const std::string& method, const std::string& path,
                                   const QueryParameters& query, const nlohmann::json& body,
                                   std::chrono::seconds timeout) const {
  HttpRequest request;
  request.method = method;
  request.url = baseUrl_ + path;
  // The first pair opens the query with "?" and the rest follow "&": {{"filter","a
  // b"},{"maxResults","5"}} gives "?filter=a%20b&maxResults=5".
  for (size_t i = 0; i < query.size(); ++i) {
    request.url += (i == 0 ? "?" : "&") + percentEncoded(query[i].first) + "=" +
                   percentEncoded(query[i].second);
  }
  request.bearerToken = token_;
  request.timeout = timeout;
  if (!body.is_null()) request.jsonBody = body.dump();
  logging::logInfo("Compute API " + method + " " + path);
  const auto response = performHttpRequest(request);
  if (response.status < 200 || response.status > 299) {
    throw core::NativeErrorException(apiErrorText(response.status, response.body));
  }
  // A 2xx answer without a body is returned as an empty object rather than failing to parse.
  if (response.body.empty()) return nlohmann::json::object();
  try {
    return gcloud::parseBoundedJson(response.body);
  } catch (const std::exception& e) {
    throw core::NativeErrorException("The Compute API answered " + method + " " + path +
                                     " with a body that is not JSON we take: " + e.what());
  }
}

}  // namespace torvane::native::rest
