// Authorising the user key on a VM through the fake gcloud: metadata or OS Login.
#include "native/src/ssh_keys/key_authorization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/user_key.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native {
namespace {

using nlohmann::json;

const std::string kProject = "project-one";
const std::string kZone = "europe-west1-b";

json metadata(const std::vector<std::pair<std::string, std::string>>& items) {
  json list = json::array();
  for (const auto& [key, value] : items) list.push_back({{"key", key}, {"value", value}});
  return {{"items", list}};
}

class KeyAuthorizationTest : public ::testing::Test {
 protected:
  void SetUp() override { key = ensureUserKey("jane"); }

  std::string entry(const std::string& user) const {
    return user + ":" + key.publicKey.type + " " + key.publicKey.blob + " " + user;
  }

  void scenario(const std::string& instance, const json& instanceMetadata,
                const json& projectMetadata = metadata({})) {
    env.writeScenario(
        {{"rules",
          {{{"match", {"compute", "instances", "describe", instance}},
            {"stdout", {{"name", instance}, {"metadata", instanceMetadata}}}},
           {{"match", {"compute", "project-info", "describe"}},
            {"stdout", {{"commonInstanceMetadata", projectMetadata}}}},
           {{"match", {"compute", "instances", "add-metadata"}}, {"stdout", "Updated.\n"}},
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

  fixtures::IsolatedEnvironment env;
  UserKey key;
};

TEST_F(KeyAuthorizationTest, AddsAMissingKeyToTheInstanceMetadataOnce) {
  scenario("vm-add", metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Other bob"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");
  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");

  const auto adds = callsOf({"compute", "instances", "add-metadata"});
  ASSERT_EQ(adds.size(), 1u);
  const auto& argv = adds.front();
  EXPECT_EQ(argv[3], "vm-add");
  EXPECT_NE(std::find(argv.begin(), argv.end(), "--zone=" + kZone), argv.end());
  EXPECT_NE(std::find(argv.begin(), argv.end(), "--project=" + kProject), argv.end());
  const auto file = std::find_if(argv.begin(), argv.end(), [](const std::string& a) {
    return a.starts_with("--metadata-from-file=ssh-keys=");
  });
  ASSERT_NE(file, argv.end());
  EXPECT_FALSE(
      std::filesystem::exists(file->substr(std::string("--metadata-from-file=ssh-keys=").size())))
      << "the key file is removed after use";
  EXPECT_EQ(callsOf({"compute", "instances", "describe"}).size(), 1u)
      << "the second call is answered from the cache";
}

TEST_F(KeyAuthorizationTest, AKeyAlreadyInTheInstanceMetadataIsLeftAlone) {
  scenario("vm-present", metadata({{"ssh-keys", entry("jane")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-present", "jane");

  EXPECT_TRUE(callsOf({"compute", "instances", "add-metadata"}).empty());
}

TEST_F(KeyAuthorizationTest, AnotherUsersEntryForTheKeyDoesNotCount) {
  scenario("vm-other-user", metadata({{"ssh-keys", entry("bob")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-other-user", "jane");

  EXPECT_EQ(callsOf({"compute", "instances", "add-metadata"}).size(), 1u);
}

TEST_F(KeyAuthorizationTest, ProjectKeysCountUnlessTheInstanceBlocksThem) {
  scenario("vm-project-keys", metadata({}), metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-keys", "jane");
  EXPECT_TRUE(callsOf({"compute", "instances", "add-metadata"}).empty());

  scenario("vm-blocking", metadata({{"block-project-ssh-keys", "true"}}),
           metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-blocking", "jane");
  EXPECT_EQ(callsOf({"compute", "instances", "add-metadata"}).size(), 1u);
}

TEST_F(KeyAuthorizationTest, AnOsLoginInstanceGetsTheKeyThroughTheProfile) {
  scenario("vm-os-login", metadata({{"enable-oslogin", "TRUE"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-os-login", "jane");

  const auto adds = callsOf({"compute", "os-login", "ssh-keys", "add"});
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_NE(std::find(adds[0].begin(), adds[0].end(), "--key-file=" + key.publicKeyFile.string()),
            adds[0].end());
  EXPECT_TRUE(callsOf({"compute", "instances", "add-metadata"}).empty());
}

TEST_F(KeyAuthorizationTest, OsLoginSetForTheProjectCountsUnlessTheInstanceTurnsItOff) {
  scenario("vm-project-os-login", metadata({}), metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-os-login", "jane");
  EXPECT_EQ(callsOf({"compute", "os-login", "ssh-keys", "add"}).size(), 1u);

  scenario("vm-os-login-off", metadata({{"enable-oslogin", "FALSE"}}),
           metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-os-login-off", "jane");
  EXPECT_EQ(callsOf({"compute", "instances", "add-metadata"}).size(), 1u);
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
