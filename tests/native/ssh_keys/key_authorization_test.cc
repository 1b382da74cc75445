// Authorising the user key on a VM: OS Login through the fake gcloud, instance metadata through
// the Compute REST fake.
#include "native/src/ssh_keys/key_authorization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/user_key.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native {
namespace {

using nlohmann::json;

const std::string kProject = "project-one";
const std::string kZone = "europe-west1-b";

json metadata(const std::vector<std::pair<std::string, std::string>>& items,
              const std::string& fingerprint = "fp-1") {
  json list = json::array();
  for (const auto& [key, value] : items) list.push_back({{"key", key}, {"value", value}});
  return {{"fingerprint", fingerprint}, {"items", list}};
}

std::string instancePath(const std::string& instance) {
  return fixtures::ComputeRestFake::apiPath("projects/" + kProject + "/zones/" + kZone +
                                            "/instances/" + instance);
}

class KeyAuthorizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key = ensureUserKey("jane");
    env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", rest.baseUrl());
  }

  std::string entry(const std::string& user) const {
    return user + ":" + key.publicKey.type + " " + key.publicKey.blob + " " + user;
  }

  // The CLI and the API both describe the instance with `instanceMetadata`; the API takes every
  // metadata write.
  void scenario(const std::string& instance, const json& instanceMetadata,
                const json& projectMetadata = metadata({})) {
    rest.writeScenario({{"routes",
                         {{{"path", instancePath(instance)},
                           {"body", {{"name", instance}, {"metadata", instanceMetadata}}}},
                          {{"method", "POST"},
                           {"path", instancePath(instance) + "/setMetadata"},
                           {"body", {{"name", "operation-1"}, {"status", "DONE"}}}}}}});
    env.writeScenario(
        {{"rules",
          {{{"match", {"compute", "instances", "describe", instance}},
            {"stdout", {{"name", instance}, {"metadata", instanceMetadata}}}},
           {{"match", {"compute", "project-info", "describe"}},
            {"stdout", {{"commonInstanceMetadata", projectMetadata}}}},
           {{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.test-token\n"}},
           {{"match", {"compute", "os-login", "describe-profile"}}, {"stdout", json::object()}},
           {{"match", {"compute", "os-login", "ssh-keys", "add"}},
            {"stdout", {{"loginProfile", {{"posixAccounts", {{{"username", "jane"}}}}}}}}}}}});
  }

  // The argument vectors of the calls whose positional words start with `words`.
  std::vector<std::vector<std::string>> callsOf(const std::vector<std::string>& words) const {
    std::vector<std::vector<std::string>> found;
    for (const auto& argv : env.recordedCalls()) {
      if (argv.size() >= words.size() && std::equal(words.begin(), words.end(), argv.begin())) {
        found.push_back(argv);
      }
    }
    return found;
  }

  // The bodies of the metadata writes the API received.
  std::vector<json> metadataWrites() const {
    std::vector<json> bodies;
    for (const auto& request : rest.requests()) {
      if (request["method"] == "POST" &&
          request["path"].get<std::string>().ends_with("/setMetadata")) {
        bodies.push_back(json::parse(request["body"].get<std::string>()));
      }
    }
    return bodies;
  }

  fixtures::IsolatedEnvironment env;
  fixtures::ComputeRestFake rest;
  UserKey key;
};

TEST_F(KeyAuthorizationTest, AddsAMissingKeyToTheInstanceMetadataOnce) {
  scenario("vm-add",
           metadata({{"enable-oslogin", "false"}, {"ssh-keys", "bob:ssh-rsa AAAAB3Other bob"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");
  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");

  const auto writes = metadataWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], (json{{"fingerprint", "fp-1"},
                             {"items",
                              {{{"key", "enable-oslogin"}, {"value", "false"}},
                               {{"key", "ssh-keys"},
                                {"value", "bob:ssh-rsa AAAAB3Other bob\n" + entry("jane")}}}}}));
  EXPECT_EQ(callsOf({"compute", "instances", "describe"}).size(), 1u)
      << "the second call is answered from the cache";
}

TEST_F(KeyAuthorizationTest, AChangeMadeMeanwhileIsKeptAndTheWriteMadeAgain) {
  scenario("vm-busy", metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob"}}));
  // Carol's key arrives between this read and its write: the API refuses the stale fingerprint.
  rest.writeScenario(
      {{"routes",
        {{{"path", instancePath("vm-busy")},
          {"once", true},
          {"body", {{"metadata", metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob"}}, "fp-1")}}}},
         {{"path", instancePath("vm-busy")},
          {"body",
           {{"metadata",
             metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob\ncarol:ssh-rsa AAAAB3Carol carol"}},
                      "fp-2")}}}},
         {{"method", "POST"},
          {"path", instancePath("vm-busy") + "/setMetadata"},
          {"once", true},
          {"status", 412},
          {"body",
           {{"error",
             {{"code", 412},
              {"message", "Supplied fingerprint does not match current metadata fingerprint."},
              {"errors", {{{"reason", "conditionNotMet"}}}}}}}}},
         {{"method", "POST"},
          {"path", instancePath("vm-busy") + "/setMetadata"},
          {"body", {{"name", "operation-2"}, {"status", "DONE"}}}}}}});

  ensureKeyAuthorized(kProject, kZone, "vm-busy", "jane");

  const auto writes = metadataWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1]["fingerprint"], "fp-2");
  EXPECT_EQ(writes[1]["items"][0]["value"],
            "bob:ssh-rsa AAAAB3Bob bob\ncarol:ssh-rsa AAAAB3Carol carol\n" + entry("jane"));
}

TEST_F(KeyAuthorizationTest, AKeyAlreadyInTheInstanceMetadataIsLeftAlone) {
  scenario("vm-present", metadata({{"ssh-keys", entry("jane")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-present", "jane");

  EXPECT_TRUE(metadataWrites().empty());
}

TEST_F(KeyAuthorizationTest, AnotherUsersEntryForTheKeyDoesNotCount) {
  scenario("vm-other-user", metadata({{"ssh-keys", entry("bob")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-other-user", "jane");

  EXPECT_EQ(metadataWrites().size(), 1u);
}

TEST_F(KeyAuthorizationTest, ProjectKeysCountUnlessTheInstanceBlocksThem) {
  scenario("vm-project-keys", metadata({}), metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-keys", "jane");
  EXPECT_TRUE(metadataWrites().empty());

  scenario("vm-blocking", metadata({{"block-project-ssh-keys", "true"}}),
           metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-blocking", "jane");
  EXPECT_EQ(metadataWrites().size(), 1u);
}

TEST_F(KeyAuthorizationTest, AnOsLoginInstanceGetsTheKeyThroughTheProfile) {
  scenario("vm-os-login", metadata({{"enable-oslogin", "TRUE"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-os-login", "jane");

  const auto adds = callsOf({"compute", "os-login", "ssh-keys", "add"});
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_NE(std::find(adds[0].begin(), adds[0].end(), "--key-file=" + key.publicKeyFile.string()),
            adds[0].end());
  EXPECT_TRUE(metadataWrites().empty());
}

TEST_F(KeyAuthorizationTest, OsLoginSetForTheProjectCountsUnlessTheInstanceTurnsItOff) {
  scenario("vm-project-os-login", metadata({}), metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-os-login", "jane");
  EXPECT_EQ(callsOf({"compute", "os-login", "ssh-keys", "add"}).size(), 1u);

  scenario("vm-os-login-off", metadata({{"enable-oslogin", "FALSE"}}),
           metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-os-login-off", "jane");
  EXPECT_EQ(metadataWrites().size(), 1u);
}

TEST_F(KeyAuthorizationTest, AFailureKeepsTheCliTextAndIsNotCached) {
  env.writeScenario(
      {{"rules",
        {{{"match", {"compute", "instances", "describe"}},
          {"stderr", "ERROR: (gcloud.compute.instances.describe) PERMISSION_DENIED: no access\n"},
          {"exit", 1}}}}});
  try {
    ensureKeyAuthorized(kProject, kZone, "vm-refused", "jane");
    FAIL() << "authorised";
  } catch (const NativeErrorException& e) {
    EXPECT_NE(std::string(e.what()).find("PERMISSION_DENIED"), std::string::npos) << e.what();
  }
  EXPECT_THROW(ensureKeyAuthorized(kProject, kZone, "vm-refused", "jane"), NativeErrorException);
  EXPECT_EQ(callsOf({"compute", "instances", "describe"}).size(), 2u);
}

TEST_F(KeyAuthorizationTest, AnOptionLikeUserNeverReachesTheCli) {
  EXPECT_THROW(ensureKeyAuthorized(kProject, kZone, "vm-x", "-oProxyCommand=x"),
               NativeErrorException);
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native
