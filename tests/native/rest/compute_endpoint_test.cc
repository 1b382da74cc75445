// The API endpoint: the default, or an override that is https or plain http to loopback only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/src/core/native_errors.h"
#include "native/src/rest/compute_endpoint.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::rest {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(ComputeEndpoint, DefaultsToTheV1Api) {
  fixtures::IsolatedEnvironment env;
  EXPECT_EQ(computeBaseUrl(), "https://compute.googleapis.com/compute/v1/");
}

TEST(ComputeEndpoint, AnOverrideIsUsedWithATrailingSlash) {
  fixtures::IsolatedEnvironment env;
  env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE",
                  "https://private.example.com/compute/beta");
  EXPECT_EQ(computeBaseUrl(), "https://private.example.com/compute/beta/");
  env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", "http://127.0.0.1:8080/compute/v1/");
  EXPECT_EQ(computeBaseUrl(), "http://127.0.0.1:8080/compute/v1/");
}

TEST(ComputeEndpoint, PlainHttpOnlyToLoopback) {
  for (const std::string ok : {"http://localhost:1/", "http://127.0.0.1/", "http://127.1.2.3:80/x",
                               "http://[::1]:8080/compute/v1/", "https://compute.googleapis.com"}) {
    SCOPED_TRACE(ok);
    EXPECT_NO_THROW(requireSafeEndpoint(ok));
  }
  for (const std::string bad :
       {"http://compute.googleapis.com/", "http://127.0.0.1.example.com/", "http://10.0.0.1/",
        "https://user:password@host/", "file:///etc/passwd", "https://host/ path", "compute"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { requireSafeEndpoint(bad); }, ThrowsMessage<core::NativeErrorException>(
                                                       HasSubstr("Invalid Compute API endpoint")));
  }
}

}  // namespace
}  // namespace torvane::native::rest
