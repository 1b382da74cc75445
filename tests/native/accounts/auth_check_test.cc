// Signed in means an active account whose credentials still give a token; never an error.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native {
namespace {

using fixtures::IsolatedEnvironment;

struct AuthCase {
  const char* name;
  nlohmann::json authList;  // null: the command fails
  int tokenExit;
  bool expected;
  size_t expectedCalls;
};

void PrintTo(const AuthCase& c, std::ostream* out) {
  *out << c.name;
}

class AuthCheck : public ::testing::TestWithParam<AuthCase> {};

TEST_P(AuthCheck, AnswersFromTheAccountsAndTheToken) {
  const auto& c = GetParam();
  IsolatedEnvironment env;
  nlohmann::json listRule = {{"match", {"auth", "list"}}};
  if (c.authList.is_null()) {
    listRule["exit"] = 1;
    listRule["stderr"] = "ERROR: (gcloud.auth.list) network unreachable\n";
  } else {
    listRule["stdout"] = c.authList;
  }
  env.writeScenario({{"rules",
                      {listRule,
                       {{"match", {"auth", "print-access-token"}},
                        {"stdout", "ya29.token\n"},
                        {"stderr", c.tokenExit ? "ERROR: Reauthentication failed.\n" : ""},
                        {"exit", c.tokenExit}}}}});
  EXPECT_EQ(ops::checkGcloudAuth(), c.expected);
  const auto calls = env.recordedCalls();
  ASSERT_EQ(calls.size(), c.expectedCalls);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"auth", "list", "--format=json", "--quiet"}));
  if (c.expectedCalls == 2) {
    EXPECT_EQ(calls[1], (std::vector<std::string>{"auth", "print-access-token", "--quiet"}));
  }
}

const auto active = nlohmann::json::array({{{"account", "other@example.com"}, {"status", ""}},
                                           {{"account", "me@example.com"}, {"status", "ACTIVE"}}});
const auto inactive = nlohmann::json::array({{{"account", "me@example.com"}, {"status", ""}}});

INSTANTIATE_TEST_SUITE_P(Cases, AuthCheck,
                         ::testing::Values(AuthCase{"ActiveWithToken", active, 0, true, 2},
                                           AuthCase{"ActiveButTokenRefused", active, 1, false, 2},
                                           AuthCase{"NoActiveAccount", inactive, 0, false, 1},
                                           AuthCase{"NoAccounts", nlohmann::json::array(), 0, false,
                                                    1},
                                           AuthCase{"ListingFails", nullptr, 0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::native
