// Accounts and projects through the real CLI against the local cloud: two accounts, a switch,
// a removal, the projects each account sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "native/generated/handlers.h"
#include "native/src/rest/access_token.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane::native::accounts {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;

std::vector<std::pair<std::string, std::string>> accounts() {
  std::vector<std::pair<std::string, std::string>> listed;
  const auto all = ops::listGcloudAccounts();
  for (const auto& account : *all) {
    listed.emplace_back(account.account, account.status);
  }
  return listed;
}

TEST(AccountsRealCli, TwoAccountsASwitchAndARemoval) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  using Listed = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(accounts(), (Listed{{"ada@example.com", "ACTIVE"}, {"grace@example.com", ""}}));
  EXPECT_TRUE(ops::checkGcloudAuth());

  ops::switchGcloudAccount("grace@example.com");
  EXPECT_EQ(accounts(), (Listed{{"ada@example.com", ""}, {"grace@example.com", "ACTIVE"}}));
  EXPECT_EQ(ops::getGcloudAccountEmail(), "grace@example.com");
  std::vector<std::string> seen;
  const auto projects = ops::listProjects();
  for (const auto& project : *projects) seen.push_back(project.projectId);
  EXPECT_EQ(seen, std::vector<std::string>{"alpha-project"}) << "grace's projects only";

  ops::switchGcloudAccount("ada@example.com");
  ops::removeGcloudAccount("grace@example.com");
  EXPECT_EQ(accounts(), (Listed{{"ada@example.com", "ACTIVE"}}));
}

size_t runsOf(const LocalCloud& cloud, const std::vector<std::string>& command) {
  const auto calls = cloud.cliCalls();
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const auto& argv) {
    return argv.size() >= command.size() &&
           std::equal(command.begin(), command.end(), argv.begin());
  }));
}

size_t accountReads(const LocalCloud& cloud) {
  return runsOf(cloud, {"config", "get-value", "account"});
}

struct AccountReads {
  const char* name;
  // The default universe named: the CLI does as without, the files are left to the CLI.
  bool universeNamed;
  size_t readsFirst;
  size_t readsAfterTwoChanges;
};

class AccountReadsTest : public ::testing::TestWithParam<AccountReads> {};

// Every session asks for the account: the CLI's files answer it, or where they cannot be read the
// CLI is asked again only once its configuration changed, by this program or by the user's own
// CLI.
TEST_P(AccountReadsTest, TheAccountIsReadAgainOnlyAfterTheConfigurationChanged) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  if (GetParam().universeNamed) env.setVariable("CLOUDSDK_CORE_UNIVERSE_DOMAIN", "googleapis.com");
  EXPECT_EQ(ops::getGcloudAccountEmail(), "ada@example.com");
  EXPECT_EQ(ops::getGcloudAccountEmail(), "ada@example.com");
  EXPECT_EQ(accountReads(cloud), GetParam().readsFirst);

  ops::switchGcloudAccount("grace@example.com");
  EXPECT_EQ(ops::getGcloudAccountEmail(), "grace@example.com");
  ASSERT_EQ(std::system("gcloud config set account ada@example.com >/dev/null 2>&1"), 0);
  EXPECT_EQ(ops::getGcloudAccountEmail(), "ada@example.com");
  EXPECT_EQ(ops::getGcloudAccountEmail(), "ada@example.com");
  EXPECT_EQ(accountReads(cloud), GetParam().readsAfterTwoChanges);
}

INSTANTIATE_TEST_SUITE_P(Installations, AccountReadsTest,
                         ::testing::Values(AccountReads{"TheCliFilesRead", false, 0, 0},
                                           AccountReads{"TheCliRun", true, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the start asks (installed, signed in, the accounts) and what a first connect asks after it
// (the account, its login name, a token for its reads) run the CLI once, for the one token the CLI
// had not made yet; a later token, past the moments one read is shared for, is the one the CLI
// keeps, and the login name is asked of OS Login with it.
TEST(AccountsRealCli, AStartAndAFirstConnectRunTheCliOnlyForTheFirstToken) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  EXPECT_TRUE(ops::checkGcloudInstalled());
  EXPECT_TRUE(ops::checkGcloudAuth());
  EXPECT_EQ(accounts().size(), 2u);
  EXPECT_EQ(ops::getGcloudAccountEmail(), "ada@example.com");
  rest::forgetAccessToken();
  const std::string token = rest::cliAccessToken();
  EXPECT_EQ(rest::cliAccessToken(), token);
  EXPECT_EQ(ops::getUsername(), "ada");

  EXPECT_EQ(runsOf(cloud, {"--version"}), 0u);
  EXPECT_EQ(runsOf(cloud, {"auth", "list"}), 0u);
  EXPECT_EQ(runsOf(cloud, {"config", "get-value", "account"}), 0u);
  EXPECT_EQ(runsOf(cloud, {"auth", "print-access-token"}), 1u);
  EXPECT_EQ(cloud.cliCalls().size(), 1u);
  const auto requests = cloud.requestLines();
  EXPECT_EQ(std::count(requests.begin(), requests.end(),
                       "GET /oslogin/v1/users/ada@example.com/loginProfile"),
            1);
}

TEST(AccountsRealCli, ProjectsOfTheActiveAccountWithTheirNames) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  std::vector<std::pair<std::string, std::optional<std::string>>> listed;
  const auto projects = ops::listProjects();
  for (const auto& project : *projects) listed.emplace_back(project.projectId, project.name);
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                        {"alpha-project", "Alpha"},
                        {"beta-project", "Beta"},
                        {"gamma-project", "Gamma"},
                        {"restricted-project", "Restricted"}}));
}

}  // namespace
}  // namespace torvane::native::accounts
