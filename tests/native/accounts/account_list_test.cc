// The CLI's accounts and projects: what is listed, and what is sent to switch or remove one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;
using Calls = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Builds one scenario rule from the arguments it matches, the JSON printed on stdout, the exit
// code and the stderr text. A call with no exit code or stderr given is a success with empty
// stderr, and passing nullptr for stdout gives a JSON null.
nlohmann::json answer(std::vector<std::string> match, nlohmann::json stdout_, int exit = 0,
                      std::string stderr_ = "") {
  return {{"match", match}, {"stdout", stdout_}, {"exit", exit}, {"stderr", stderr_}};
}

// The order of the listing is kept, and the mixed-case address comes back unchanged. An empty
// status and a missing status key both become an empty status, and only the second entry carries
// ACTIVE. The recorded call shows that the listing adds --format=json and --quiet.
TEST(AccountList, ListsEveryAccountWithOnlyTheActiveOneMarked) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {answer({"auth", "list"}, nlohmann::json::array({
                                      {{"account", "b@example.com"}, {"status", ""}},
                                      {{"account", "A.Admin@Example.com"}, {"status", "ACTIVE"}},
                                      {{"account", "c@example.com"}},
                                  }))}}});
  const auto accounts = ops::listGcloudAccounts();
  ASSERT_EQ(accounts->size(), 3u);
  EXPECT_EQ((*accounts)[0], (GcloudAccount{"b@example.com", ""}));
  EXPECT_EQ((*accounts)[1], (GcloudAccount{"A.Admin@Example.com", "ACTIVE"}));
  EXPECT_EQ((*accounts)[2], (GcloudAccount{"c@example.com", ""}));
  EXPECT_EQ(env.recordedCalls(), (Calls{{"auth", "list", "--format=json", "--quiet"}}));
}

// The CLI exits 1 with text on stderr, and the thrown NativeErrorException must still contain the
// CLI's own error code.
TEST(AccountList, FailureKeepsTheCliText) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {answer({"auth", "list"}, nullptr, 1,
                "ERROR: (gcloud.auth.list) UNAUTHENTICATED: credentials were revoked\n")}}});
  EXPECT_THAT([] { ops::listGcloudAccounts(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("UNAUTHENTICATED")));
}

// No rule matches, so every call takes the default success. The recorded calls show that a switch
// runs config set and then reads the account back with get-value, while a removal is a single auth
// revoke. Both keep the address's case exactly.
TEST(AccountSwitch, SendsTheAddressExactlyAsListed) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  ops::switchGcloudAccount("Jane.Doe@Example.com");
  ops::removeGcloudAccount("Old.Account@Example.com");
  EXPECT_EQ(env.recordedCalls(),
            (Calls{{"config", "set", "account", "Jane.Doe@Example.com", "--quiet"},
                   {"config", "get-value", "account", "--format=json", "--quiet"},
                   {"auth", "revoke", "Old.Account@Example.com", "--quiet"}}));
}

// No scenario is written here. The empty call record at the end shows that each of the six strings
// is refused by both operations before any process is started.
TEST(AccountSwitch, RefusesWhatIsNotAnAddressBeforeRunningAnything) {
  IsolatedEnvironment env;
  for (const std::string bad : {"", "no-at-sign", "-flag@example.com", "two words@example.com",
                                "a@b@c", " padded@example.com"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { ops::switchGcloudAccount(bad); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid account")));
    EXPECT_THAT([&] { ops::removeGcloudAccount(bad); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("Invalid account")));
  }
  EXPECT_TRUE(env.recordedCalls().empty());
}

// A non-zero exit from revoke is thrown as an error that keeps the CLI's NOT_FOUND text.
TEST(AccountSwitch, CliRefusalIsAnError) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {answer({"auth", "revoke"}, nullptr, 1,
                              "ERROR: (gcloud.auth.revoke) NOT_FOUND: no credentials for x\n")}}});
  EXPECT_THAT([] { ops::removeGcloudAccount("x@example.com"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("NOT_FOUND")));
}

// projectNumber is ignored. An empty name and a missing name both come back as std::nullopt, while
// a non-empty name is kept.
TEST(ProjectList, IdsWithTheirNamesAndNoNameWhenThereIsNone) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {answer({"projects", "list"},
                nlohmann::json::array(
                    {{{"projectId", "alpha-1234"}, {"name", "Alpha"}, {"projectNumber", "1"}},
                     {{"projectId", "beta-5678"}, {"name", ""}},
                     {{"projectId", "gamma-9012"}}}))}}});
  const auto projects = ops::listProjects();
  ASSERT_EQ(projects->size(), 3u);
  EXPECT_EQ((*projects)[0], (GcpProject{"alpha-1234", "Alpha"}));
  EXPECT_EQ((*projects)[1], (GcpProject{"beta-5678", std::nullopt}));
  EXPECT_EQ((*projects)[2], (GcpProject{"gamma-9012", std::nullopt}));
  EXPECT_EQ(env.recordedCalls(), (Calls{{"projects", "list", "--format=json", "--quiet"}}));
}

// An empty JSON array is an empty list, not an error. Writing a second scenario in the same
// environment replaces the rules for the calls after it.
TEST(ProjectList, NoProjectsIsAnEmptyListAndARefusalAnError) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {answer({"projects", "list"}, nlohmann::json::array())}}});
  EXPECT_TRUE(ops::listProjects()->empty());
  env.writeScenario({{"rules",
                      {answer({"projects", "list"}, nullptr, 1,
                              "ERROR: (gcloud.projects.list) PERMISSION_DENIED: 403\n")}}});
  EXPECT_THAT([] { ops::listProjects(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("PERMISSION_DENIED")));
}

}  // namespace
}  // namespace torvane::native::accounts
