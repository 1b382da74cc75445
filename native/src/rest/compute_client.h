// The Compute Engine v1 REST API with the CLI's credentials.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace torvane::native::rest {

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

class ComputeClient {
 public:
  // Reads the endpoint and obtains an access token; throws NativeErrorException.
  ComputeClient();

  // `path` is relative to the API's base, such as "projects/p/zones/z/instances/vm"; its parts
  // must already be validated names. A non-2xx answer throws NativeErrorException with
  // apiErrorText.
  nlohmann::json get(const std::string& path, const QueryParameters& query = {}) const;
  nlohmann::json post(const std::string& path, const nlohmann::json& body = nullptr,
                      std::chrono::seconds timeout = kRequestTimeout) const;

  static constexpr std::chrono::seconds kRequestTimeout{60};

 private:
  nlohmann::json send(const std::string& method, const std::string& path,
                      const QueryParameters& query, const nlohmann::json& body,
                      std::chrono::seconds timeout) const;

  std::string baseUrl_;
  std::string token_;
};

}  // namespace torvane::native::rest
