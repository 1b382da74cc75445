// One HTTP request with libcurl, for the REST variant of the cloud operations.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "native/src/core/native_errors.h"

namespace torvane::native::rest {

struct HttpResponse {
  long status = 0;
  std::string body;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent as "Authorization: Bearer ..."; never logged nor put into an error text.
  std::string bearerToken;
  // A JSON body; POST without one sends an empty body.
  std::optional<std::string> jsonBody;
  std::chrono::seconds timeout{60};
};

// A request that got no whole answer within its time-out.
class HttpTimeoutException : public core::NativeErrorException {
 public:
  using core::NativeErrorException::NativeErrorException;
};

// Performs the request. Any HTTP status is a response; only a transport failure (no connection,
// time-out, TLS) throws NativeErrorException, whose text says "network error"; a time-out throws
// HttpTimeoutException.
HttpResponse performHttpRequest(const HttpRequest& request);

}  // namespace torvane::native::rest
