// JSON from the CLI and the API is taken only within limits: nesting deeper than any answer of
// the cloud's is refused with a clear error, and a nested payload is shown only up to a size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::instances {
namespace {

using fixtures::IsolatedEnvironment;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::string nested(size_t depth, const std::string& inside = "") {
  return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(JsonLimits, NestingDeeperThanTheLimitIsAClearError) {
  IsolatedEnvironment env;
  for (const size_t depth : {200'000u, 129u}) {
    env.writeScenario(
        {{"rules", {{{"match", {"compute", "instances", "list"}}, {"stdout", nested(depth)}}}}});
    EXPECT_THAT(
        [] { ops::listInstances("my-project"); },
        ThrowsMessage<core::NativeErrorException>(HasSubstr("nested deeper than 128 levels")))
        << depth;
  }
}

TEST(JsonLimits, AnApiAnswerNestedTooDeeplyIsAClearError) {
  IsolatedEnvironment env;
  fixtures::ComputeRestFake fake;
  env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", fake.baseUrl());
  env.writeScenario(
      {{"rules", {{{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.token\n"}}}}});
  fake.writeScenario({{"routes",
                       {{{"path", fixtures::ComputeRestFake::apiPath(
                                      "projects/my-project/zones/europe-west1-b/instances/vm-1")},
                         {"body", "{\"name\": \"vm-1\", \"labels\": " + nested(200'000) + "}"}}}}});

  EXPECT_THAT(
      [] { ops::getInstanceClientLib("my-project", "europe-west1-b", "vm-1"); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("nested deeper than 128 levels")));
}

TEST(JsonLimits, AnAuditPayloadIsShownOnlyUpToItsLimit) {
  IsolatedEnvironment env;
  // Deep within the limit and wide, so that its indented form would be far larger than itself.
  std::string wide = "0";
  for (int i = 0; i < 100'000; ++i) wide += ",0";
  const std::string entries = "[{\"protoPayload\": {\"request\": " + nested(120, wide) + "}}]";
  env.writeScenario({{"rules", {{{"match", {"logging", "read"}}, {"stdout", entries}}}}});

  const auto read = ops::getInstanceAuditLogs("my-project", "vm-1", 100u, 24u);

  ASSERT_EQ(read->size(), 1u);
  ASSERT_TRUE((*read)[0].request);
  EXPECT_LE((*read)[0].request->size(), 65u * 1024);
  EXPECT_THAT(*(*read)[0].request, HasSubstr("(cut at 64 KiB)"));
}

}  // namespace
}  // namespace torvane::native::instances
