// The signed-in user's address and the login name the application's own connections use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "native/generated/handlers.h"
#include "native/src/accounts/user_login_name.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/support/wait_until.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;
using Calls = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The CLI prints the property as JSON: a string, or [] when it is unset.
nlohmann::json accountIs(const nlohmann::json& value) {
  // Tests getGcloudAccountEmail and the login name from getUsername and userLoginName, run against
  // a scripted CLI. The email is the config account property exactly as printed; an unset property
  // ([]) is an UNAUTHENTICATED error for both calls, and callers asking at the same moment share
  // one CLI run. The login name is the primary POSIX name from the OS Login profile of that
  // address. When the profile look-up fails, or gives a name that could read as an option, the
  // name is the address's local part, lower-cased, with dots and plus signs turned into
  // underscores. accountIs builds the rule that makes config get-value account print its value as
  // JSON.
  return {{"match", {"config", "get-value", "account"}}, {"stdout", value.dump() + "\n"}};
}

TEST(AccountEmail, IsThePlainConfiguredAddress) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {accountIs("Jane.Doe@example.com")}}});
  EXPECT_EQ(ops::getGcloudAccountEmail(), "Jane.Doe@example.com");
  // The address is passed through unchanged, case included, after one get-value call.
  EXPECT_EQ(env.recordedCalls(),
            (Calls{{"config", "get-value", "account", "--format=json", "--quiet"}}));
}

TEST(AccountEmail, UnsetAccountIsAnUnauthenticatedError) {
  IsolatedEnvironment env;
  // What the CLI prints for an unset property.
  env.writeScenario({{"rules", {accountIs(nlohmann::json::array())}}});
  EXPECT_THAT([] { ops::getGcloudAccountEmail(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("UNAUTHENTICATED")));
  EXPECT_THAT([] { ops::getUsername(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("UNAUTHENTICATED")));
}

// The SSH tab asks for the account twice at once (its name, its key): one CLI run answers both,
// whichever of them comes first.
TEST(AccountEmail, CallersAskingAtOnceShareOneRunOfTheCli) {
  IsolatedEnvironment env;
  nlohmann::json slow = accountIs("Jane.Doe@example.com");
  // The rule sleeps 300 ms, so all four threads ask while the first run is still going.
  slow["sleep_ms"] = 300;
  env.writeScenario({{"rules", {slow}}});
  std::vector<std::string> answers(4);
  std::vector<std::thread> callers;
  for (std::string& answer : answers) {
    callers.emplace_back([&answer] { answer = ops::getGcloudAccountEmail(); });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(answers, std::vector<std::string>(4, "Jane.Doe@example.com"));
  // Four callers, yet only one recorded CLI call.
  EXPECT_EQ(env.recordedCalls().size(), 1u);
}

TEST(Username, IsThePrimaryOsLoginUserName) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {accountIs("posix.user@example.com"),
                       {{"match", {"compute", "os-login", "describe-profile"}},
                        {"stdout",
                         {{"name", "1234"},
                          {"posixAccounts",
                           {{{"username", "secondary_name"}, {"primary", false}},
                            {{"username", "posix_user_example_com"}, {"primary", true}}}}}}}}}});
  // The entry marked primary is chosen over the one listed first.
  EXPECT_EQ(ops::getUsername(), "posix_user_example_com");
  const auto calls = env.recordedCalls();
  ASSERT_EQ(calls.size(), 2u);
  // The profile look-up names the configured address with --account.
  EXPECT_EQ(calls[1], (std::vector<std::string>{"compute", "os-login", "describe-profile",
                                                "--account=posix.user@example.com", "--format=json",
                                                "--quiet"}));
}

TEST(Username, WithoutAProfileIsTheSanitisedLocalPart) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {accountIs("Jane.Doe+Ops@example.com"),
                       {{"match", {"compute", "os-login", "describe-profile"}},
                        {"exit", 1},
                        {"stderr", "ERROR: PERMISSION_DENIED\n"}}}}});
  EXPECT_EQ(ops::getUsername(), "jane_doe_ops");
}

TEST(Username, AProfileNameThatCouldReadAsAnOptionIsNotUsed) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {accountIs("odd.profile@example.com"),
                       {{"match", {"compute", "os-login", "describe-profile"}},
                        {"stdout", {{"posixAccounts", {{{"username", "-oProxyCommand=x"}}}}}}}}}});
  EXPECT_EQ(ops::getUsername(), "odd_profile");
}

TEST(Username, TheFirstAnswerHoldsForTheRun) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {accountIs("steady@example.com"),
         {{"match", {"compute", "os-login", "describe-profile"}},
          {"stdout", {{"posixAccounts", {{{"username", "steady_example_com"}}}}}}}}}});
  EXPECT_EQ(ops::getUsername(), "steady_example_com");
  env.writeScenario({{"rules", {accountIs("steady@example.com")}}});
  // The new scenario has no profile rule, yet the profile's name comes back rather than the local
  // part, so the first answer was kept.
  EXPECT_EQ(ops::getUsername(), "steady_example_com");
}

TEST(Username, ASlowProfileLookUpHoldsUpNoOtherAccount) {
  IsolatedEnvironment env;
  const nlohmann::json describe = {"compute", "os-login", "describe-profile"};
  // The first rule matches only the slow account and sleeps ten minutes; the second answers any
  // other account at once.
  env.writeScenario(
      {{"rules",
        {{{"match", describe}, {"contains", {"--account=slow@example.com"}}, {"sleep_ms", 600000}},
         {{"match", describe},
          {"stdout", {{"posixAccounts", {{{"username", "quick_example_com"}}}}}}}}}});
  std::string slowName;
  std::thread slow([&] { slowName = userLoginName("slow@example.com"); });
  ASSERT_TRUE(fixtures::waitUntil([&] { return !env.recordedInvocations().empty(); }));
  // The recorded invocation gives the slow look-up's process id, which is used below to check on
  // it and end it.
  const pid_t slowLookUp = env.recordedInvocations().front()["pid"].get<pid_t>();

  EXPECT_EQ(userLoginName("quick@example.com"), "quick_example_com");
  // Signal 0 only tests that the process exists, so the slow look-up was still running when the
  // quick account got its name.
  EXPECT_EQ(::kill(slowLookUp, 0), 0) << "the other account waited until the slow look-up ended";

  ::kill(slowLookUp, SIGKILL);
  slow.join();
  // The killed look-up counts as failed, so its account falls back to the local part.
  EXPECT_EQ(slowName, "slow");
}

}  // namespace
}  // namespace torvane::native::accounts
