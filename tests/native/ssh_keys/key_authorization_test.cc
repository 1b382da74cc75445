// Authorising the user key on a VM: the instance and project through the Compute REST fake, the
// access token and OS Login through the fake gcloud.
#include "native/src/ssh_keys/key_authorization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "native/generated/handlers.h"
#include "native/src/accounts/user_login_name.h"
#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/public_key.h"
#include "native/src/ssh_keys/user_key.h"
#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::ssh_keys {
namespace {

using nlohmann::json;

const std::string kProject = "project-one";
const std::string kZone = "europe-west1-b";

// Builds a Compute metadata object from ordered key/value items. Its fingerprint, fp-1 by default,
// is the value a setMetadata write must send back.
json metadata(const std::vector<std::pair<std::string, std::string>>& items,
              const std::string& fingerprint = "fp-1") {
  json list = json::array();
  for (const auto& [key, value] : items) list.push_back({{"key", key}, {"value", value}});
  return {{"fingerprint", fingerprint}, {"items", list}};
}

// API path of the instance's GET. The metadata write goes to this path plus /setMetadata.
std::string instancePath(const std::string& instance) {
  return fixtures::ComputeRestFake::apiPath("projects/" + kProject + "/zones/" + kZone +
                                            "/instances/" + instance);
}

// Fake route for the project GET. Project-wide ssh-keys and enable-oslogin are read from its
// commonInstanceMetadata.
json projectRoute(const json& projectMetadata) {
  return {{"path", fixtures::ComputeRestFake::apiPath("projects/" + kProject)},
          {"body", {{"name", kProject}, {"commonInstanceMetadata", projectMetadata}}}};
}

class KeyAuthorizationTest : public ::testing::Test {
 protected:
  // Instance and project reads go to the REST fake because the compute endpoint override points at
  // it. The token and the OS Login calls still go through the fake CLI.
  void SetUp() override {
    key = ensureUserKey("jane");
    env.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", rest.baseUrl());
  }

  // One ssh-keys line, `user:type blob user`. With user jane and an ssh-rsa key this is
  // "jane:ssh-rsa <blob> jane".
  std::string entry(const std::string& user) const {
    return user + ":" + key.publicKey.type + " " + key.publicKey.blob + " " + user;
  }

  // The instance's metadata once `writer`'s key is added to its ssh-keys.
  json withKeyOf(json instanceMetadata, const std::string& writer) const {
    // If several ssh-keys items exist, the last one found wins. With none, the keys start out
    // empty.
    std::string sshKeys;
    for (const json& item : instanceMetadata["items"]) {
      if (item["key"] == "ssh-keys") sshKeys = item["value"];
    }
    // Every other item keeps its order and ssh-keys moves to the end. The fingerprint becomes
    // fp-written, so any read after the write sees a changed instance.
    json items = json::array();
    for (const json& item : instanceMetadata["items"]) {
      if (item["key"] != "ssh-keys") items.push_back(item);
    }
    items.push_back({{"key", "ssh-keys"}, {"value", sshKeysWith(sshKeys, writer, key.publicKey)}});
    instanceMetadata["items"] = items;
    instanceMetadata["fingerprint"] = "fp-written";
    return instanceMetadata;
  }

  // The API describes the instance with `instanceMetadata` and the project with
  // `projectMetadata`, and takes every metadata write: read after one (the authorisation's own
  // read and the write's come first), the instance holds `writer`'s key.
  json apiRoutes(const std::string& instance, const json& instanceMetadata,
                 const json& projectMetadata = metadata({}),
                 const std::string& writer = "jane") const {
    // Each of the two once routes answers a single GET with the unchanged instance. The third
    // instance route has no once and keeps returning the instance with the key.
    const json before{{"name", instance}, {"metadata", instanceMetadata}};
    // The POST route answers with an operation whose status is already DONE.
    return {{{"path", instancePath(instance)}, {"once", true}, {"body", before}},
            {{"path", instancePath(instance)}, {"once", true}, {"body", before}},
            {{"path", instancePath(instance)},
             {"body", {{"name", instance}, {"metadata", withKeyOf(instanceMetadata, writer)}}}},
            projectRoute(projectMetadata),
            {{"method", "POST"},
             {"path", instancePath(instance) + "/setMetadata"},
             {"body", {{"name", "operation-1"}, {"status", "DONE"}}}}};
  }

  // Each call replaces both fakes' scenarios. The token rule prints the token followed by a
  // newline, and describe-profile returns an empty object, so the key is never already in a
  // profile. ssh-keys add answers with a profile naming jane.
  void scenario(const std::string& instance, const json& instanceMetadata,
                const json& projectMetadata = metadata({}), const std::string& writer = "jane") {
    rest.writeScenario(
        {{"routes", apiRoutes(instance, instanceMetadata, projectMetadata, writer)}});
    env.writeScenario(
        {{"rules",
          {{{"match", {"auth", "print-access-token"}}, {"stdout", std::string(kToken) + "\n"}},
           {{"match", {"compute", "os-login", "describe-profile"}}, {"stdout", json::object()}},
           {{"match", {"compute", "os-login", "ssh-keys", "add"}},
            {"stdout", {{"loginProfile", {{"posixAccounts", {{{"username", "jane"}}}}}}}}}}}});
  }

  // The token the fake CLI prints. Tests look for it in every Authorization header and make sure
  // it never appears in error text.
  static constexpr const char* kToken = "ya29.test-token";

  // The API requests for `relativePath` (relative to the API's base).
  std::vector<json> requestsFor(const std::string& method, const std::string& relativePath) const {
    // A request counts only if its method matches and its path equals the full API path built from
    // `relativePath`.
    std::vector<json> found;
    for (const auto& request : rest.requests()) {
      if (request["method"] == method &&
          request["path"] == fixtures::ComputeRestFake::apiPath(relativePath)) {
        found.push_back(request);
      }
    }
    return found;
  }

  // The argument vectors of the calls whose positional words start with `words`, from the call
  // numbered `from` on.
  std::vector<std::vector<std::string>> callsOf(const std::vector<std::string>& words,
                                                size_t from = 0) const {
    // Matches on a prefix of argv. `from` lets a test count only the calls made since a mark it
    // took earlier.
    std::vector<std::vector<std::string>> found;
    const auto calls = env.recordedCalls();
    for (size_t i = from; i < calls.size(); ++i) {
      const auto& argv = calls[i];
      if (argv.size() >= words.size() && std::equal(words.begin(), words.end(), argv.begin())) {
        found.push_back(argv);
      }
    }
    return found;
  }

  // The bodies of the metadata writes the API received.
  std::vector<json> metadataWrites() const {
    // Request bodies are kept as strings, so each one is parsed back into JSON. The bodies come
    // out in the order the fake received them.
    std::vector<json> bodies;
    for (const auto& request : rest.requests()) {
      if (request["method"] == "POST" &&
          request["path"].get<std::string>().ends_with("/setMetadata")) {
        bodies.push_back(json::parse(request["body"].get<std::string>()));
      }
    }
    return bodies;
  }

  // The fake CLI, whose scenario rules answer commands and record each argv, kept apart from the
  // real environment.
  fixtures::IsolatedEnvironment env;
  // Fake Compute REST API, serving scenario routes and recording every request.
  fixtures::ComputeRestFake rest;
  // The user key, set up once for each test in SetUp.
  UserKey key;
};

// Instance OS Login is off and bob's key is present. The write must echo fp-1, keep enable-oslogin
// first, and append jane's entry after bob's line with a newline between them.
TEST_F(KeyAuthorizationTest, AddsAMissingKeyToTheInstanceMetadataOnce) {
  scenario("vm-add",
           metadata({{"enable-oslogin", "false"}, {"ssh-keys", "bob:ssh-rsa AAAAB3Other bob"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");
  // Request count after the first call. The second call for the same VM and user must add nothing
  // to it.
  const size_t requestsOfTheFirst = rest.requests().size();
  ensureKeyAuthorized(kProject, kZone, "vm-add", "jane");

  const auto writes = metadataWrites();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], (json{{"fingerprint", "fp-1"},
                             {"items",
                              {{{"key", "enable-oslogin"}, {"value", "false"}},
                               {{"key", "ssh-keys"},
                                {"value", "bob:ssh-rsa AAAAB3Other bob\n" + entry("jane")}}}}}));
  EXPECT_EQ(rest.requests().size(), requestsOfTheFirst)
      << "the second call is answered from the cache";
}

// The instance says nothing on OS Login or blocking, so the project is read once to decide. No
// compute command goes through the CLI, and every REST request carries the single token as a
// Bearer header.
TEST_F(KeyAuthorizationTest, TheWholeAuthorisationRunsTheCliOnceForItsToken) {
  // Nothing in the instance decides: the project is read, then the key written.
  scenario("vm-one-token", metadata({}));

  ensureKeyAuthorized(kProject, kZone, "vm-one-token", "jane");

  EXPECT_EQ(callsOf({"auth", "print-access-token"}).size(), 1u);
  EXPECT_TRUE(callsOf({"compute", "instances"}).empty());
  EXPECT_TRUE(callsOf({"compute", "project-info"}).empty());
  EXPECT_EQ(requestsFor("GET", "projects/" + kProject).size(), 1u);
  ASSERT_EQ(metadataWrites().size(), 1u);
  for (const auto& request : rest.requests()) {
    EXPECT_EQ(request["authorization"], "Bearer " + std::string(kToken)) << request["path"];
  }
}

// The first write is sent with the stale fp-1 and refused with 412. The code has to read again,
// see fp-2 with carol's key, and write again on top of it. The ssh-keys item is the only item,
// hence items[0].
TEST_F(KeyAuthorizationTest, AChangeMadeMeanwhileIsKeptAndTheWriteMadeAgain) {
  scenario("vm-busy", metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob"}}));
  // Carol's key arrives between the write's read and the write: the API refuses the stale
  // fingerprint. The authorisation's own check and the write's read both see fp-1.
  const json before{{"metadata", metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob"}}, "fp-1")}};
  rest.writeScenario(
      {{"routes",
        {{{"path", instancePath("vm-busy")}, {"once", true}, {"body", before}},
         {{"path", instancePath("vm-busy")}, {"once", true}, {"body", before}},
         projectRoute(metadata({})),
         {{"path", instancePath("vm-busy")},
          {"once", true},
          {"body",
           {{"metadata",
             metadata({{"ssh-keys", "bob:ssh-rsa AAAAB3Bob bob\ncarol:ssh-rsa AAAAB3Carol carol"}},
                      "fp-2")}}}},
         {{"path", instancePath("vm-busy")},
          {"body",
           {{"metadata",
             withKeyOf(metadata({{"ssh-keys",
                                  "bob:ssh-rsa AAAAB3Bob bob\ncarol:ssh-rsa AAAAB3Carol carol"}},
                                "fp-2"),
                       "jane")}}}},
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
  EXPECT_EQ(writes[0]["fingerprint"], "fp-1");
  EXPECT_EQ(writes[1]["fingerprint"], "fp-2");
  EXPECT_EQ(writes[1]["items"][0]["value"],
            "bob:ssh-rsa AAAAB3Bob bob\ncarol:ssh-rsa AAAAB3Carol carol\n" + entry("jane"));
}

// jane's own entry is already there, so nothing is written.
TEST_F(KeyAuthorizationTest, AKeyAlreadyInTheInstanceMetadataIsLeftAlone) {
  scenario("vm-present", metadata({{"ssh-keys", entry("jane")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-present", "jane");

  EXPECT_TRUE(metadataWrites().empty());
}

// A key counts only with a matching user name: bob's entry with jane's key still leads to one
// write.
TEST_F(KeyAuthorizationTest, AnotherUsersEntryForTheKeyDoesNotCount) {
  scenario("vm-other-user", metadata({{"ssh-keys", entry("bob")}}));

  ensureKeyAuthorized(kProject, kZone, "vm-other-user", "jane");

  EXPECT_EQ(metadataWrites().size(), 1u);
}

// A key in the project's metadata is enough unless the instance sets block-project-ssh-keys to
// true. In that case the instance metadata is written.
TEST_F(KeyAuthorizationTest, ProjectKeysCountUnlessTheInstanceBlocksThem) {
  scenario("vm-project-keys", metadata({}), metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-keys", "jane");
  EXPECT_TRUE(metadataWrites().empty());

  scenario("vm-blocking", metadata({{"block-project-ssh-keys", "true"}}),
           metadata({{"ssh-keys", entry("jane")}}));
  ensureKeyAuthorized(kProject, kZone, "vm-blocking", "jane");
  EXPECT_EQ(metadataWrites().size(), 1u);
}

// The upper-case value still turns OS Login on. The key goes through `ssh-keys add` with
// --key-file set to the public key file, and the metadata is never written.
TEST_F(KeyAuthorizationTest, AnOsLoginInstanceGetsTheKeyThroughTheProfile) {
  scenario("vm-os-login", metadata({{"enable-oslogin", "TRUE"}}));

  ensureKeyAuthorized(kProject, kZone, "vm-os-login", "jane");

  const auto adds = callsOf({"compute", "os-login", "ssh-keys", "add"});
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_NE(std::find(adds[0].begin(), adds[0].end(), "--key-file=" + key.publicKeyFile.string()),
            adds[0].end());
  EXPECT_TRUE(metadataWrites().empty());
}

// The name asked for is the address's local part when the profile could not be read in time;
// OS Login's answer to the key tells the name it logs the account in with.
TEST_F(KeyAuthorizationTest, AnOsLoginVmLogsInUnderTheNameItsProfileGives) {
  // A case gives the account, the name asked for, the profile's POSIX accounts, and the login name
  // that should come back.
  struct Case {
    const char* what;
    std::string account;
    std::string asked;
    bool keyInProfile;  // else `ssh-keys add` answers the profile
    json posixAccounts;
    std::string login;
  };
  // ada: the primary account wins although it is listed second. grace: the profile that already
  // holds the key decides, so no add is made. jane: the asked name is among the accounts and is
  // kept even though it is not primary. bob: with no accounts the asked name stays.
  const std::vector<Case> cases{
      {"the key's addition names another user",
       "ada@example.com",
       "ada",
       false,
       {{{"username", "secondary"}}, {{"username", "ada_example_com"}, {"primary", true}}},
       "ada_example_com"},
      {"the profile holding the key names another user",
       "grace@example.com",
       "grace",
       true,
       {{{"username", "grace_example_com"}}},
       "grace_example_com"},
      {"the profile knows the name asked for",
       "jane@example.com",
       "jane",
       false,
       {{{"username", "jane_ops"}, {"primary", true}}, {{"username", "jane"}}},
       "jane"},
      {"the profile names nobody", "bob@example.com", "bob", false, json::array(), "bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string instance = "vm-" + c.asked;
    scenario(instance, metadata({{"enable-oslogin", "true"}}));
    json profile{{"posixAccounts", c.posixAccounts}};
    if (c.keyInProfile) {
      profile["sshPublicKeys"] = {
          {"fp-1", {{"key", key.publicKey.type + " " + key.publicKey.blob + " " + c.asked}}}};
    }
    // Calls recorded before this point belong to earlier cases. This mark lets the counts below
    // look at this case alone.
    const size_t start = env.recordedCalls().size();
    // These rules replace the ones scenario() wrote. The account is printed as a quoted JSON
    // string.
    env.writeScenario(
        {{"rules",
          {{{"match", {"auth", "print-access-token"}}, {"stdout", std::string(kToken) + "\n"}},
           {{"match", {"config", "get-value", "account"}},
            {"stdout", json(c.account).dump() + "\n"}},
           {{"match", {"compute", "os-login", "describe-profile"}},
            {"stdout", c.keyInProfile ? profile : json::object()}},
           {{"match", {"compute", "os-login", "ssh-keys", "add"}},
            {"stdout", {{"loginProfile", profile}}}}}}});

    EXPECT_EQ(ensureKeyAuthorized(kProject, kZone, instance, c.asked), c.login);
    // `ssh-keys add` runs only when describe-profile does not already hold the key.
    EXPECT_EQ(callsOf({"compute", "os-login", "ssh-keys", "add"}, start).size(),
              c.keyInProfile ? 0u : 1u);
    const size_t calls = env.recordedCalls().size();
    const size_t requests = rest.requests().size();
    // Asking again under the asked name or the returned name is answered from memory, with no CLI
    // call and no REST request.
    EXPECT_EQ(ensureKeyAuthorized(kProject, kZone, instance, c.asked), c.login);
    EXPECT_EQ(ensureKeyAuthorized(kProject, kZone, instance, c.login), c.login);
    EXPECT_EQ(env.recordedCalls().size(), calls) << "the authorisation is remembered";
    EXPECT_EQ(rest.requests().size(), requests);

    // Only a name OS Login gave in place of the one asked for is kept for the account.
    EXPECT_EQ(callsOf({"config", "get-value", "account"}, start).size(),
              c.login == c.asked ? 0u : 1u);
    // When OS Login gave another name, it is stored for the account, and userLoginName returns it
    // without running the CLI.
    if (c.login != c.asked) {
      EXPECT_EQ(accounts::userLoginName(c.account), c.login);
      EXPECT_EQ(env.recordedCalls().size(), calls) << "the account's name is known at once";
    }
  }
}

// OS Login answers with a POSIX name that starts with "-", and the authorisation throws.
TEST_F(KeyAuthorizationTest, AnOsLoginNameThatCouldReadAsAnOptionIsRefused) {
  scenario("vm-odd-profile", metadata({{"enable-oslogin", "true"}}));
  env.writeScenario(
      {{"rules",
        {{{"match", {"auth", "print-access-token"}}, {"stdout", std::string(kToken) + "\n"}},
         {{"match", {"compute", "os-login", "describe-profile"}}, {"stdout", json::object()}},
         {{"match", {"compute", "os-login", "ssh-keys", "add"}},
          {"stdout",
           {{"loginProfile", {{"posixAccounts", {{{"username", "-oProxyCommand=x"}}}}}}}}}}}});

  EXPECT_THROW(ensureKeyAuthorized(kProject, kZone, "vm-odd-profile", "odd"),
               core::NativeErrorException);
  // The refused name is never stored for the account, since the account is not even looked up.
  EXPECT_TRUE(callsOf({"config", "get-value", "account"}).empty());
}

// enable-oslogin true on the project sends the key through OS Login. An instance value of "FALSE"
// overrides it, and the key is written to instance metadata instead.
TEST_F(KeyAuthorizationTest, OsLoginSetForTheProjectCountsUnlessTheInstanceTurnsItOff) {
  scenario("vm-project-os-login", metadata({}), metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-project-os-login", "jane");
  EXPECT_EQ(callsOf({"compute", "os-login", "ssh-keys", "add"}).size(), 1u);

  scenario("vm-os-login-off", metadata({{"enable-oslogin", "FALSE"}}),
           metadata({{"enable-oslogin", "true"}}));
  ensureKeyAuthorized(kProject, kZone, "vm-os-login-off", "jane");
  EXPECT_EQ(metadataWrites().size(), 1u);
}

// A project that cannot be read decides nothing: only the VM's own word leads to a write.
TEST_F(KeyAuthorizationTest, AnUnreadableProjectLeavesTheDecisionToTheInstanceOrToNobody) {
  // A case gives the instance metadata, the expected number of metadata writes and profile adds,
  // and whether the call succeeds.
  struct Case {
    const char* what;
    std::string instance;
    json instanceMetadata;
    size_t metadataWrites;
    size_t profileAdds;
    bool authorised;
  };
  const std::vector<Case> cases{
      {"the VM turns OS Login off", "vm-unread-off", metadata({{"enable-oslogin", "false"}}), 1, 0,
       true},
      {"the VM turns OS Login on", "vm-unread-on", metadata({{"enable-oslogin", "true"}}), 0, 1,
       true},
      {"the VM does not say", "vm-unread-silent", metadata({}), 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scenario(c.instance, c.instanceMetadata);
    json refused = json::array();
    // Same routes as scenario(), except that the project GET answers 403.
    for (json route : apiRoutes(c.instance, c.instanceMetadata)) {
      if (route["path"] == fixtures::ComputeRestFake::apiPath("projects/" + kProject)) {
        route["status"] = 403;
        route["body"] = {{"error",
                          {{"code", 403},
                           {"status", "PERMISSION_DENIED"},
                           {"message", "Required 'compute.projects.get' permission"}}}};
      }
      refused.push_back(route);
    }
    rest.writeScenario({{"routes", refused}});
    const size_t writesBefore = metadataWrites().size();
    const size_t addsBefore = callsOf({"compute", "os-login", "ssh-keys", "add"}).size();

    // A failing case runs twice. If the second run succeeded or skipped its reads, the failure
    // would have been cached.
    for (int attempt = 0; attempt < (c.authorised ? 1 : 2); ++attempt) {
      if (c.authorised) {
        EXPECT_NO_THROW(ensureKeyAuthorized(kProject, kZone, c.instance, "jane"));
        continue;
      }
      try {
        ensureKeyAuthorized(kProject, kZone, c.instance, "jane");
        ADD_FAILURE() << "authorised on a guess";
      } catch (const core::NativeErrorException& e) {
        const std::string text = e.what();
        // The message names the instance, carries the API's status, and says the key was added
        // nowhere.
        EXPECT_NE(text.find("Cannot tell whether " + c.instance + " uses OS Login"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("403 PERMISSION_DENIED"), std::string::npos) << text;
        EXPECT_NE(text.find("not added anywhere"), std::string::npos) << text;
      }
    }
    EXPECT_EQ(metadataWrites().size() - writesBefore, c.metadataWrites);
    EXPECT_EQ(callsOf({"compute", "os-login", "ssh-keys", "add"}).size() - addsBefore,
              c.profileAdds);
    if (!c.authorised) {
      // Each failed attempt read the instance once, which gives 2 GETs in all.
      EXPECT_EQ(requestsFor("GET",
                            "projects/" + kProject + "/zones/" + kZone + "/instances/" + c.instance)
                    .size(),
                2u)
          << "the failure was not kept as a success";
    }
  }
}

TEST_F(KeyAuthorizationTest, AFailureKeepsTheApiTextAndIsNotCached) {
  scenario("vm-refused", metadata({}));
  // This instance route has no once, so every GET gets the 403.
  rest.writeScenario({{"routes",
                       {{{"path", instancePath("vm-refused")},
                         {"status", 403},
                         {"body",
                          {{"error",
                            {{"code", 403},
                             {"status", "PERMISSION_DENIED"},
                             {"message", "Required 'compute.instances.get' permission"}}}}}}}}});
  try {
    ensureKeyAuthorized(kProject, kZone, "vm-refused", "jane");
    FAIL() << "authorised";
  } catch (const core::NativeErrorException& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("403 PERMISSION_DENIED: Required 'compute.instances.get'"),
              std::string::npos)
        << text;
    // The token must not leak into the error text.
    EXPECT_EQ(text.find(kToken), std::string::npos) << text;
  }
  EXPECT_THROW(ensureKeyAuthorized(kProject, kZone, "vm-refused", "jane"),
               core::NativeErrorException);
  // Two GETs: the second call tried again instead of reusing the failure.
  EXPECT_EQ(requestsFor("GET", "projects/" + kProject + "/zones/" + kZone + "/instances/vm-refused")
                .size(),
            2u);
}

// The CLI's stderr reaches the message, and no REST request is made without a token.
TEST_F(KeyAuthorizationTest, ATokenFailureKeepsTheCliText) {
  env.writeScenario(
      {{"rules",
        {{{"match", {"auth", "print-access-token"}},
          {"stderr",
           "ERROR: (gcloud.auth.print-access-token) You do not currently have an active "
           "account selected.\n"},
          {"exit", 1}}}}});
  try {
    ensureKeyAuthorized(kProject, kZone, "vm-signed-out", "jane");
    FAIL() << "authorised";
  } catch (const core::NativeErrorException& e) {
    EXPECT_NE(std::string(e.what()).find("You do not currently have an active account"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(rest.requests().empty());
}

// The user name is checked before any CLI call or REST request.
TEST_F(KeyAuthorizationTest, AnOptionLikeUserNeverReachesTheCli) {
  EXPECT_THROW(ensureKeyAuthorized(kProject, kZone, "vm-x", "-oProxyCommand=x"),
               core::NativeErrorException);
  EXPECT_TRUE(env.recordedCalls().empty());
  EXPECT_TRUE(rest.requests().empty());
}

// The operation the SSH tab runs beside the tunnel: the name is the account's own, looked up by
// the operation itself; without an account nothing is read or written.
TEST_F(KeyAuthorizationTest, TheOperationAuthorisesTheKeyForTheAccountsLoginName) {
  // A case gives what the account lookup prints and the expected login name.
  struct Case {
    const char* what;
    json account;
    std::string login;  // empty: the operation fails
  };
  // `json::array()` makes the account rule print [] instead of a string, and that counts as no
  // account.
  const std::vector<Case> cases{
      {"an account whose profile names its user", "jane.doe@example.com", "jane_doe"},
      {"no account", json::array(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string instance = c.login.empty() ? "vm-op-nobody" : "vm-op-named";
    // The writer is the expected login name, so the persistent read route shows that user's key
    // after the write. The instance turns OS Login off, so the key goes into metadata.
    scenario(instance, metadata({{"enable-oslogin", "false"}}), metadata({}), c.login);
    // describe-profile names jane_doe as the primary account, and the operation takes that as the
    // login name.
    env.writeScenario(
        {{"rules",
          {{{"match", {"auth", "print-access-token"}}, {"stdout", std::string(kToken) + "\n"}},
           {{"match", {"config", "get-value", "account"}}, {"stdout", c.account.dump() + "\n"}},
           {{"match", {"compute", "os-login", "describe-profile"}},
            {"stdout", {{"posixAccounts", {{{"username", "jane_doe"}, {"primary", true}}}}}}}}}});
    const size_t requestsBefore = rest.requests().size();
    // Without an account the operation fails with UNAUTHENTICATED before making any REST request.
    if (c.login.empty()) {
      try {
        ops::authorizeSshKey(kProject, kZone, instance);
        ADD_FAILURE() << "authorised without an account";
      } catch (const core::NativeErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("UNAUTHENTICATED: no active account"),
                  std::string::npos)
            << e.what();
      }
      EXPECT_EQ(rest.requests().size(), requestsBefore) << "nothing read, nothing written";
      continue;
    }
    EXPECT_EQ(ops::authorizeSshKey(kProject, kZone, instance), c.login);
    const auto writes = metadataWrites();
    ASSERT_EQ(writes.size(), 1u);
    // The metadata entry is written under jane_doe, the profile's name, not the address.
    EXPECT_NE(writes[0].dump().find(entry(c.login)), std::string::npos) << writes[0].dump();
    // Looking up the account and authorising the key together fetch the token only once.
    EXPECT_EQ(callsOf({"auth", "print-access-token"}).size(), 1u);
  }
}

}  // namespace
}  // namespace torvane::native::ssh_keys
