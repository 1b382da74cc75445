// The REST variant against the Compute REST fake: requests sent, pages and operations followed,
// errors kept with the API's status and code, the token kept out of logs and error texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native::instances {
namespace {

using fixtures::ComputeRestFake;
using fixtures::IsolatedEnvironment;
using instance_fixtures::instanceResource;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

constexpr const char* kToken = "ya29.secret-token-0123456789";
const std::string kProject = "projects/my-project/";

nlohmann::json route(const std::string& method, const std::string& relativePath,
                     nlohmann::json body, int status = 200) {
  return {{"method", method},
          {"path", ComputeRestFake::apiPath(relativePath)},
          {"status", status},
          {"body", body}};
}

nlohmann::json apiError(int code, const std::string& status, const std::string& message) {
  return {{"error", {{"code", code}, {"status", status}, {"message", message}}}};
}

class RestInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", fake.baseUrl());
    env.writeScenario(
        {{"rules",
          {{{"match", {"auth", "print-access-token"}}, {"stdout", std::string(kToken) + "\n"}}}}});
  }

  std::vector<std::string> requestLines() const {
    std::vector<std::string> lines;
    for (const auto& request : fake.requests()) {
      lines.push_back(request["method"].get<std::string>() + " " +
                      request["path"].get<std::string>());
    }
    return lines;
  }

  IsolatedEnvironment env;
  ComputeRestFake fake;
};

TEST_F(RestInstances, ListFollowsEveryPageAndZoneWithTheBearerToken) {
  auto secondPage =
      route("GET", kProject + "aggregated/instances",
            {{"items",
              {{"zones/us-east1-b",
                {{"instances", {instanceResource("db-1", "us-east1-b", "custom-2-4096")}}}}}}});
  secondPage["query"] = {{"pageToken", "page-2"}};
  fake.writeScenario(
      {{"routes",
        {secondPage,
         route("GET", kProject + "aggregated/instances",
               {{"items",
                 {{"zones/europe-west1-b",
                   {{"instances",
                     {instanceResource("web-1", "europe-west1-b", "e2-medium"),
                      instanceResource("web-2", "europe-west1-b", "e2-medium")}}}},
                  {"zones/asia-east1-a", {{"warning", {{"code", "NO_RESULTS_ON_PAGE"}}}}}}},
                {"nextPageToken", "page-2"}}),
         route("GET", kProject + "zones/europe-west1-b/machineTypes",
               {{"items", {{{"name", "e2-medium"}, {"guestCpus", 2}, {"memoryMb", 4096}}}}})}}});

  const auto instances = ops::listInstancesClientLib("my-project");
  ASSERT_EQ(instances->size(), 3u);
  EXPECT_EQ((*instances)[0].name, "web-1");
  EXPECT_EQ((*instances)[0].cpuCount, 2u);
  EXPECT_EQ((*instances)[1].memoryMb, 4096u);
  EXPECT_EQ((*instances)[2].name, "db-1");
  EXPECT_EQ((*instances)[2].zone, "us-east1-b");
  EXPECT_EQ((*instances)[2].memoryMb, 4096u);

  EXPECT_EQ(requestLines(),
            (std::vector<std::string>{
                "GET /compute/v1/projects/my-project/aggregated/instances",
                "GET /compute/v1/projects/my-project/aggregated/instances",
                "GET /compute/v1/projects/my-project/zones/europe-west1-b/machineTypes"}));
  const auto requests = fake.requests();
  EXPECT_EQ(requests[0]["query"], (nlohmann::json{{"maxResults", "500"}}));
  EXPECT_EQ(requests[1]["query"], (nlohmann::json{{"maxResults", "500"}, {"pageToken", "page-2"}}));
  // One list of the zone's types, not one request per type.
  EXPECT_EQ(requests[2]["query"], (nlohmann::json{{"filter", "name eq '(e2-medium)'"}}));
  for (const auto& request : requests) {
    EXPECT_EQ(request["authorization"], std::string("Bearer ") + kToken);
  }
}

TEST_F(RestInstances, GetMapsOneInstanceAndAnUnknownTypeLeavesSizesAbsent) {
  fake.writeScenario({{"routes",
                       {route("GET", kProject + "zones/europe-west1-b/instances/vm-1",
                              instanceResource("vm-1", "europe-west1-b", "mystery-type"))}}});
  const auto instance = ops::getInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  EXPECT_EQ(instance.name, "vm-1");
  EXPECT_EQ(instance.machineType, "mystery-type");
  EXPECT_EQ(instance.diskGb, 20u);
  EXPECT_FALSE(instance.cpuCount);
  EXPECT_FALSE(instance.memoryMb);
}

TEST_F(RestInstances, PowerChangesPostTheirVerbAndWaitForTheOperation) {
  nlohmann::json routes = nlohmann::json::array();
  for (const char* verb : {"start", "stop", "suspend", "resume", "reset"}) {
    routes.push_back(route("POST", kProject + "zones/europe-west1-b/instances/vm-1/" + verb,
                           {{"name", std::string("op-") + verb}, {"status", "PENDING"}}));
    routes.push_back(route("POST",
                           kProject + "zones/europe-west1-b/operations/op-" + verb + "/wait",
                           {{"name", std::string("op-") + verb}, {"status", "DONE"}}));
  }
  fake.writeScenario({{"routes", routes}});
  ops::startInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  ops::stopInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  ops::suspendInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  ops::resumeInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  ops::resetInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  std::vector<std::string> expected;
  for (const char* verb : {"start", "stop", "suspend", "resume", "reset"}) {
    expected.push_back("POST /compute/v1/projects/my-project/zones/europe-west1-b/instances/vm-1/" +
                       std::string(verb));
    expected.push_back("POST /compute/v1/projects/my-project/zones/europe-west1-b/operations/op-" +
                       std::string(verb) + "/wait");
  }
  EXPECT_EQ(requestLines(), expected);
}

TEST_F(RestInstances, ARunningOperationIsAskedAgainUntilDone) {
  auto stillRunning = route("POST", kProject + "zones/europe-west1-b/operations/op-1/wait",
                            {{"name", "op-1"}, {"status", "RUNNING"}});
  stillRunning["once"] = true;
  fake.writeScenario({{"routes",
                       {route("POST", kProject + "zones/europe-west1-b/instances/vm-1/stop",
                              {{"name", "op-1"}, {"status", "RUNNING"}}),
                        stillRunning,
                        route("POST", kProject + "zones/europe-west1-b/operations/op-1/wait",
                              {{"name", "op-1"}, {"status", "DONE"}})}}});
  ops::stopInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  EXPECT_EQ(requestLines().size(), 3u);
}

TEST_F(RestInstances, AnOperationThatEndsInErrorReportsItsCodes) {
  fake.writeScenario(
      {{"routes",
        {route("POST", kProject + "zones/europe-west1-b/instances/vm-1/start",
               {{"name", "op-9"}, {"status", "RUNNING"}}),
         route("POST", kProject + "zones/europe-west1-b/operations/op-9/wait",
               {{"name", "op-9"},
                {"status", "DONE"},
                {"httpErrorStatusCode", 503},
                {"httpErrorMessage", "SERVICE UNAVAILABLE"},
                {"error",
                 {{"errors",
                   {{{"code", "ZONE_RESOURCE_POOL_EXHAUSTED"},
                     {"message", "The zone does not have enough resources"}}}}}}})}}});
  EXPECT_THAT(
      [] { ops::startInstanceClientLib("my-project", "europe-west1-b", "vm-1"); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr(
          "start of instance vm-1 failed: 503 ZONE_RESOURCE_POOL_EXHAUSTED: The zone does not "
          "have enough resources")));
}

struct HttpFailure {
  int status;
  nlohmann::json body;
  std::string expected;
};

TEST_F(RestInstances, HttpErrorsKeepTheStatusAndTheApisCode) {
  const std::vector<HttpFailure> failures{
      {403, apiError(403, "PERMISSION_DENIED", "Required 'compute.instances.get' permission"),
       "403 PERMISSION_DENIED: Required 'compute.instances.get' permission"},
      {404, apiError(404, "NOT_FOUND", "The resource was not found"),
       "404 NOT_FOUND: The resource was not found"},
      {401, apiError(401, "UNAUTHENTICATED", "Request had invalid authentication credentials"),
       "401 UNAUTHENTICATED: Request had invalid"},
      {429, apiError(429, "RESOURCE_EXHAUSTED", "Quota exceeded for quota metric"),
       "429 RESOURCE_EXHAUSTED: Quota exceeded"},
      {502, "<html>Bad Gateway</html>", "502: <html>Bad Gateway</html>"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.status);
    fake.writeScenario({{"routes",
                         {route("GET", kProject + "zones/europe-west1-b/instances/vm-1",
                                failure.body, failure.status)}}});
    EXPECT_THAT([] { ops::getInstanceClientLib("my-project", "europe-west1-b", "vm-1"); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr(failure.expected)));
  }
}

TEST_F(RestInstances, TheTokenAppearsInNoLogAndNoErrorText) {
  logging::initLogging();
  fake.writeScenario(
      {{"routes",
        {route("GET", kProject + "aggregated/instances", {{"items", nlohmann::json::object()}}),
         route("POST", kProject + "zones/europe-west1-b/instances/vm-1/start",
               apiError(403, "PERMISSION_DENIED", "denied"), 403)}}});
  EXPECT_TRUE(ops::listInstancesClientLib("my-project")->empty());
  std::string errorText;
  try {
    ops::startInstanceClientLib("my-project", "europe-west1-b", "vm-1");
  } catch (const core::NativeErrorException& e) {
    errorText = e.what();
  }
  EXPECT_THAT(errorText, HasSubstr("403 PERMISSION_DENIED"));
  EXPECT_THAT(errorText, Not(HasSubstr(kToken)));
  std::string logs;
  for (const auto& file : logging::logFiles()) logs += fixtures::readFile(file);
  EXPECT_THAT(logs, HasSubstr("Compute API"));
  EXPECT_THAT(logs, Not(HasSubstr(kToken)));
}

TEST_F(RestInstances, NoTokenMeansNoRequest) {
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "print-access-token"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: (gcloud.auth.print-access-token) UNAUTHENTICATED: "
                         "You do not currently have an active account selected.\n"}}}}});
  EXPECT_THAT([] { ops::listInstancesClientLib("my-project"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("UNAUTHENTICATED")));
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(RestInstances, AnEndpointOtherThanHttpsOrLoopbackIsRefusedBeforeTheToken) {
  for (const std::string endpoint :
       {"http://compute.example.com/compute/v1/", "https://user:secret@compute.example.com/",
        "ftp://127.0.0.1/"}) {
    SCOPED_TRACE(endpoint);
    env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", endpoint);
    EXPECT_THAT(
        [] { ops::listInstancesClientLib("my-project"); },
        ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid Compute API endpoint")));
  }
  EXPECT_TRUE(env.recordedCalls().empty());
}

TEST_F(RestInstances, AnUnreachableEndpointIsANetworkError) {
  // Port 9 (discard) on loopback: nothing listens there on a test machine.
  env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", "http://127.0.0.1:9/compute/v1");
  EXPECT_THAT([] { ops::listInstancesClientLib("my-project"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("network error")));
}

}  // namespace
}  // namespace torvane::native::instances
