// Audit log reads: the query built from checked values, entries mapped, refusals marked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/diagnostics/audit_log_query.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::diagnostics {
namespace {

using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// Base filter for every query. An instance, when given, is appended with AND.
const std::string kAuditOfInstances =
    "logName:\"cloudaudit.googleapis.com\" AND resource.type=\"gce_instance\"";

// An entry with every mapped field present, including a failed status (code 7) and a typed
// request.
const nlohmann::json kStartEntry = {
    {"insertId", "abc123"},
    {"logName", "projects/my-project/logs/cloudaudit.googleapis.com%2Factivity"},
    {"protoPayload",
     {{"@type", "type.googleapis.com/google.cloud.audit.AuditLog"},
      {"methodName", "v1.compute.instances.start"},
      {"authenticationInfo", {{"principalEmail", "admin@example.com"}}},
      {"resourceName", "projects/my-project/zones/europe-west1-b/instances/vm-1"},
      {"request", {{"@type", "type.googleapis.com/compute.instances.start"}}},
      {"status", {{"code", 7}, {"message", "PERMISSION_DENIED"}}}}},
    {"resource", {{"type", "gce_instance"}, {"labels", {{"instance_id", "1"}}}}},
    {"severity", "ERROR"},
    {"timestamp", "2026-07-15T10:20:30.123456Z"}};

// An entry lacking severity, insertId and every payload field. It checks which defaults and empty
// values the mapping gives.
const nlohmann::json kBareEntry = {{"logName", "projects/my-project/logs/x"},
                                   {"resource", {{"type", "gce_instance"}}},
                                   {"timestamp", "2026-07-15T09:00:00Z"},
                                   {"protoPayload", nlohmann::json::object()}};

TEST(AuditLogs, ReadsTheInstancesAuditEntriesAndMapsThem) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"logging", "read"}},
                        {"stdout", nlohmann::json::array({kStartEntry, kBareEntry})}}}}});
  // Limit 100 and 24 hours map to the --limit=100 and --freshness=24h flags checked below.
  const auto entries = ops::getInstanceAuditLogs("my-project", "vm-1", 100u, 24u);
  ASSERT_EQ(entries->size(), 2u);
  const auto& start = (*entries)[0];
  EXPECT_EQ(start.insertId(), "abc123");
  EXPECT_EQ(start.timestamp, "2026-07-15T10:20:30.123456Z");
  EXPECT_EQ(start.severity, "ERROR");
  EXPECT_EQ(start.logName, "projects/my-project/logs/cloudaudit.googleapis.com%2Factivity");
  EXPECT_EQ(start.resourceType, "gce_instance");
  EXPECT_EQ(start.methodName, "v1.compute.instances.start");
  EXPECT_EQ(start.principal, "admin@example.com");
  EXPECT_EQ(start.statusCode, 7);
  EXPECT_EQ(start.statusMessage, "PERMISSION_DENIED");
  EXPECT_EQ(start.resourceName, "projects/my-project/zones/europe-west1-b/instances/vm-1");
  ASSERT_TRUE(start.request);
  EXPECT_THAT(*start.request, HasSubstr("compute.instances.start"));

  const auto& bare = (*entries)[1];
  // A missing severity maps to "DEFAULT"; the other missing fields stay empty rather than becoming
  // empty strings.
  EXPECT_EQ(bare.severity, "DEFAULT");
  EXPECT_FALSE(bare.methodName);
  EXPECT_FALSE(bare.principal);
  EXPECT_FALSE(bare.statusCode);
  EXPECT_FALSE(bare.resourceName);
  EXPECT_FALSE(bare.request);

  // The instance filter is a regex anchored at the end, so vm-1 cannot match vm-10. The ops call
  // adds --format=json and --quiet to the built arguments.
  EXPECT_EQ(
      env.recordedCalls(),
      (std::vector<Args>{
          {"logging", "read",
           kAuditOfInstances + " AND protoPayload.resourceName=~\"/instances/vm-1$\"",
           "--project=my-project", "--limit=100", "--freshness=24h", "--format=json", "--quiet"}}));
}

// With no instance the filter is the base alone, and an unset limit becomes 100. Hours 168 give
// --freshness=168h, and unset hours give 24h at index 5.
TEST(AuditLogs, WithoutAnInstanceTheWholeProjectIsReadWithDefaults) {
  EXPECT_EQ(auditLogReadArguments("my-project", std::nullopt, std::nullopt, 168u),
            (Args{"logging", "read", kAuditOfInstances, "--project=my-project", "--limit=100",
                  "--freshness=168h"}));
  EXPECT_EQ(auditLogReadArguments("my-project", std::nullopt, 5u, std::nullopt)[5],
            "--freshness=24h");
}

// Each value is checked before the CLI runs. The quote in the name would close the quoted filter,
// and the space, the zeros and 100000 entries are out of range, so no call is recorded.
TEST(AuditLogs, RefusesValuesThatWouldChangeTheQuery) {
  IsolatedEnvironment env;
  // Expects the call to throw the native error with a message containing the given complaint.
  const auto refused = [](auto call, const char* complaint) {
    EXPECT_THAT(call, ThrowsMessage<core::NativeErrorException>(HasSubstr(complaint)));
  };
  refused([] { ops::getInstanceAuditLogs("my-project", "vm\" OR \"x", 100u, 24u); },
          "instance name");
  refused([] { ops::getInstanceAuditLogs("my-project", "", 100u, 24u); }, "instance name");
  refused([] { ops::getInstanceAuditLogs("bad project", "vm-1", 100u, 24u); }, "project id");
  refused([] { ops::getInstanceAuditLogs("my-project", "vm-1", 0u, 24u); }, "number of entries");
  refused([] { ops::getInstanceAuditLogs("my-project", "vm-1", 100u, 0u); }, "number of hours");
  refused([] { ops::getInstanceAuditLogs("my-project", "vm-1", 100000u, 24u); },
          "number of entries");
  EXPECT_TRUE(env.recordedCalls().empty());
}

// Both refusal texts must yield the PERMISSION_DENIED marker, even the 403 text that lacks it, and
// the message keeps the command name.
TEST(AuditLogs, ARefusalCarriesThePermissionMarker) {
  for (const std::string cliText :
       {"ERROR: (gcloud.logging.read) PERMISSION_DENIED: Permission denied for all log views.\n",
        "ERROR: (gcloud.logging.read) HttpError 403: The caller does not have permission\n"}) {
    SCOPED_TRACE(cliText);
    IsolatedEnvironment env;
    env.writeScenario(
        {{"rules", {{{"match", {"logging", "read"}}, {"exit", 1}, {"stderr", cliText}}}}});
    EXPECT_THAT([] { ops::getInstanceAuditLogs("my-project", std::nullopt, 100u, 24u); },
                ThrowsMessage<core::NativeErrorException>(
                    AllOf(HasSubstr("PERMISSION_DENIED"), HasSubstr("gcloud.logging.read"))));
  }
}

// A failure that is not a refusal keeps the CLI's text from its first character, with nothing put
// in front of it.
TEST(AuditLogs, OtherFailuresAreNotMarkedAsRefusals) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"logging", "read"}},
                        {"exit", 1},
                        {"stderr", "ERROR: (gcloud.logging.read) network unreachable\n"}}}}});
  EXPECT_THAT(
      [] { ops::getInstanceAuditLogs("my-project", std::nullopt, 100u, 24u); },
      ThrowsMessage<core::NativeErrorException>(StartsWith("ERROR: (gcloud.logging.read)")));
}

TEST(AuditLogs, NoEntriesIsAnEmptyList) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {{{"match", {"logging", "read"}}, {"stdout", "[]\n"}}}}});
  // An empty JSON array is an empty list, not an error; one hour is the smallest window accepted.
  EXPECT_TRUE(ops::getInstanceAuditLogs("my-project", "vm-1", 100u, 1u)->empty());
}

}  // namespace
}  // namespace torvane::native::diagnostics
