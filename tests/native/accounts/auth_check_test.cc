// Signed in means an active account whose credentials still give a token; never an error.
#include <gtest/gtest.h>

#include <algorithm>

#include "native/generated/handlers.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;

struct AuthCase {
  const char* name;
  // A JSON null here makes the test write a failing listing rule, which exits 1 with stderr text.
  nlohmann::json authList;  // null: the command fails
  // The exit code of the token rule. A non-zero code also adds reauthentication text on stderr.
  int tokenExit;
  bool expected;
  // When this is false, the test only requires at most one token call, because the answer may be
  // known from the listing alone.
  bool tokenDecides;  // the answer waits for the token read, which runs beside the list
};

// Lets the test output name a parameter by its case name instead of its raw bytes.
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
  // The token rule prints a token even when it exits non-zero, so a refused token can only be told
  // apart by its exit code.
  env.writeScenario({{"rules",
                      {listRule,
                       {{"match", {"auth", "print-access-token"}},
                        {"stdout", "ya29.token\n"},
                        {"stderr", c.tokenExit ? "ERROR: Reauthentication failed.\n" : ""},
                        {"exit", c.tokenExit}}}}});
  EXPECT_EQ(ops::checkGcloudAuth(), c.expected);
  const auto calls = env.recordedCalls();
  const auto count = [&](const std::vector<std::string>& call) {
    return std::ranges::count(calls, call);
  };
  const std::vector<std::string> list{"auth", "list", "--format=json", "--quiet"};
  const std::vector<std::string> token{"auth", "print-access-token", "--quiet"};
  // The listing must run exactly once in every case.
  EXPECT_EQ(count(list), 1);
  if (c.tokenDecides) {
    EXPECT_EQ(count(token), 1);
  } else {
    EXPECT_LE(count(token), 1);
  }
  // No other CLI command may run: every recorded call is either the listing or the token read.
  EXPECT_EQ(static_cast<size_t>(count(list) + count(token)), calls.size());
}

// Two accounts, and the one marked ACTIVE is the second.
const auto active = nlohmann::json::array({{{"account", "other@example.com"}, {"status", ""}},
                                           {{"account", "me@example.com"}, {"status", "ACTIVE"}}});
// The only account is listed without the ACTIVE status.
const auto inactive = nlohmann::json::array({{{"account", "me@example.com"}, {"status", ""}}});

// Only ActiveWithToken expects true. ActiveButTokenRefused shows that an active account whose
// token read fails still counts as not signed in.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthCheck,
    ::testing::Values(AuthCase{"ActiveWithToken", active, 0, true, true},
                      AuthCase{"ActiveButTokenRefused", active, 1, false, true},
                      AuthCase{"NoActiveAccount", inactive, 0, false, false},
                      AuthCase{"NoAccounts", nlohmann::json::array(), 0, false, false},
                      AuthCase{"ListingFails", nullptr, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::native::accounts
