// Sign-in, adding an account and signing out run the CLI's own commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native {
namespace {

using fixtures::IsolatedEnvironment;
using Calls = std::vector<std::vector<std::string>>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(SignIn, LoginAndAddAccountRunTheBrowserSignInAndLogoutRevokesAll) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  EXPECT_TRUE(ops::gcloudLogin(1));
  ops::addGcloudAccount();
  ops::gcloudLogout();
  EXPECT_EQ(env.recordedCalls(), (Calls{{"auth", "login", "--quiet"},
                                        {"auth", "login", "--quiet"},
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
  EXPECT_THAT([] { ops::gcloudLogin(1); },
              ThrowsMessage<NativeErrorException>(HasSubstr("web authentication")));
  EXPECT_THAT([] { ops::addGcloudAccount(); },
              ThrowsMessage<NativeErrorException>(HasSubstr("web authentication")));
}

TEST(SignIn, LogoutFailureIsAnError) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"auth", "revoke"}},
                        {"exit", 1},
                        {"stderr", "ERROR: (gcloud.auth.revoke) network timeout\n"}}}}});
  EXPECT_THAT([] { ops::gcloudLogout(); },
              ThrowsMessage<NativeErrorException>(HasSubstr("network timeout")));
}

}  // namespace
}  // namespace torvane::native
