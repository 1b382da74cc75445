// Sign-in, adding an account and signing out run the CLI's own commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;
using Calls = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Tests the sign-in, add-account and sign-out operations against a scripted CLI whose recorded
// calls are checked. Logging in and adding an account each run auth login, and logging out revokes
// all accounts. A failing command throws NativeErrorException carrying the CLI's error text.
// signInInteractively hands each printed link to its callback, and does not run a login again
// after it printed a link and then crashed on a locked database. The revoke cases check that after
// a failed revoke, the account is made active again only when the revoke had unset it and auth
// list still shows it.
TEST(SignIn, LoginAndAddAccountRunTheBrowserSignInAndLogoutRevokesAll) {
  IsolatedEnvironment env;
  // With no rules and a default exit of 0, every command succeeds with empty output, so only the
  // recorded calls matter.
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  EXPECT_TRUE(ops::gcloudLogin(1));
  ops::addGcloudAccount();
  ops::gcloudLogout();
  // The calls appear in the order the three operations ran, and every command ends in --quiet.
  EXPECT_EQ(env.recordedCalls(),
            (Calls{{"auth", "login", "--quiet"},
                   {"auth", "login", "--quiet"},
                   {"config", "get-value", "account", "--format=json", "--quiet"},
                   {"auth", "revoke", "--all", "--quiet"}}));
}

TEST(SignIn, AnAbandonedSignInIsAnErrorWithTheCliText) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "login"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: (gcloud.auth.login) There was a problem with web "
                         "authentication.\n"}}}}});
  // Both operations put the CLI's stderr text into the exception message.
  EXPECT_THAT([] { ops::gcloudLogin(1); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("web authentication")));
  EXPECT_THAT([] { ops::addGcloudAccount(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("web authentication")));
}

// The CLI stores the credentials last, after the user signed in in the browser: a run that then
// crashes on a locked database is not made again behind the user's back, on a link never shown.
TEST(SignIn, ARunThatCrashedLockedAfterPrintingItsLinkIsNotMadeAgain) {
  IsolatedEnvironment env;
  const std::string locked = "ERROR: gcloud crashed (OperationalError): database is locked\n";
  auto printing = [](const std::string& link) {
    return "Your browser has been opened to visit:\n\n    " + link + "\n\n";
  };
  // The first rule answers only once: that login prints a link, then crashes on the lock. Any
  // second login would print a different link.
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "login"}},
                        {"once", true},
                        {"stderr", printing("https://accounts.example/first") + locked},
                        {"exit", 1}},
                       {{"match", {"auth", "login"}},
                        {"stderr", printing("https://accounts.example/second")}}}}});
  std::vector<std::string> shown;
  EXPECT_THAT(
      [&] { signInInteractively(nullptr, [&](std::string link) { shown.push_back(link); }); },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("database is locked")));
  // Only the first link reached the callback, and just one login was recorded, so the crashed run
  // was not retried.
  EXPECT_EQ(shown, std::vector<std::string>{"https://accounts.example/first"});
  EXPECT_EQ(env.recordedCalls(), (Calls{{"auth", "login", "--quiet"}}));
}

TEST(SignIn, LogoutFailureIsAnError) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "revoke"}},
                        {"exit", 1},
                        {"stderr", "ERROR: (gcloud.auth.revoke) network timeout\n"}}}}});
  EXPECT_THAT([] { ops::gcloudLogout(); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("network timeout")));
}

struct FailedRevoke {
  const char* name;
  std::function<void()> revoke;
  // The CLI unsets the active account before it revokes anything.
  bool revokeUnsets;
  // The account still has its credentials after the failure.
  bool stillHeld;
  // Whether the test expects exactly one config set account call that restores the address.
  bool madeActiveAgain;
};

void PrintTo(const FailedRevoke& c, std::ostream* out) {
  *out << c.name;
}

class AFailedRevoke : public ::testing::TestWithParam<FailedRevoke> {};

// A revoke that fails after the CLI unset the active account would leave the machine with
// credentials but none in use; the account is made active again while it is still held.
TEST_P(AFailedRevoke, LeavesTheActiveAccountInUseWhileItIsStillHeld) {
  const auto& c = GetParam();
  IsolatedEnvironment env;
  // An auth list entry with an empty status: the account holds credentials but is not active.
  const auto held = nlohmann::json::array({{{"account", "me@example.com"}, {"status", ""}}});
  nlohmann::json revoke = {{"match", {"auth", "revoke"}},
                           {"exit", 1},
                           {"stderr", "ERROR: (gcloud.auth.revoke) network timeout\n"}};
  // Only then does the failing revoke set the flag "unset", which makes get-value print [] as if
  // no account were configured.
  if (c.revokeUnsets) revoke["state"] = {{"set", {{"unset", true}}}};
  // config set account clears the flag; get-value prints [] while the flag is set and the address
  // otherwise; auth list shows the account only when stillHeld.
  env.writeScenario(
      {{"rules",
        {revoke,
         {{"match", {"config", "set", "account", "me@example.com"}},
          {"state", {{"set", {{"unset", false}}}}}},
         {{"match", {"config", "get-value", "account"}},
          {"state", {{"if", {{"unset", true}}}}},
          {"stdout", nlohmann::json::array()}},
         {{"match", {"config", "get-value", "account"}}, {"stdout", "\"me@example.com\"\n"}},
         {{"match", {"auth", "list"}},
          {"stdout", c.stillHeld ? held : nlohmann::json::array()}}}}});

  // The revoke's own error is still thrown when the account is restored after it.
  EXPECT_THAT(c.revoke, ThrowsMessage<core::NativeErrorException>(HasSubstr("network timeout")))
      << "the revoke's own failure is told";

  const Calls calls = env.recordedCalls();
  // Exactly one set call with this address counts as making the account active again.
  const bool set =
      std::ranges::count(calls, std::vector<std::string>{"config", "set", "account",
                                                         "me@example.com", "--quiet"}) == 1;
  EXPECT_EQ(set, c.madeActiveAgain);
  // An account stays configured if it was restored or was never unset. For example,
  // RemovalWhoseCredentialsAreGone unsets it and does not restore it, so none is configured.
  EXPECT_EQ(configuredAccount().has_value(), c.madeActiveAgain || !c.revokeUnsets);
}

INSTANTIATE_TEST_SUITE_P(
    Revokes, AFailedRevoke,
    ::testing::Values(
        FailedRevoke{"RemovalOfTheActiveAccount",
                     [] { ops::removeGcloudAccount("me@example.com"); }, true, true, true},
        FailedRevoke{"LogoutOfAll", [] { ops::gcloudLogout(); }, true, true, true},
        FailedRevoke{"RemovalWhoseCredentialsAreGone",
                     [] { ops::removeGcloudAccount("me@example.com"); }, true, false, false},
        FailedRevoke{"RemovalThatKeptTheActiveAccount",
                     [] { ops::removeGcloudAccount("me@example.com"); }, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::native::accounts
