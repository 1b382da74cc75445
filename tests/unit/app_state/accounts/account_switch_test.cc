// The account holder: loading the accounts, switching (tunnels, selection, native switch, reload,
// recomputation, the new account's selection) and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

using Accounts = std::vector<GcloudAccount>;

// Each test programs its canned native replies before startAccounts, because listening is what
// starts the CLI status check and, through it, the account load.
class AccountTest : public testing::StateFixture {
 protected:
  // The tests that program a second list after this one expect the first load to get this list and
  // later reloads to get the second.
  void programSignedIn(const Accounts& accounts) {
    core().replyValue(testing::op::checkGcloudInstalled, true);
    core().replyValue(testing::op::checkGcloudAuth, true);
    core().replyValue(testing::op::listGcloudAccounts, wire::makeList(accounts));
  }

  AccountNotifier& accounts() { return container().notifier(accountProvider); }
  AccountState accountState() { return container().read(accountProvider); }

  // Holds the account state (and so the CLI status it watches) as a screen would.
  void startAccounts() {
    // The no-op listener matters only through the returned subscription, which subscriptions_
    // keeps until the test ends.
    subscriptions_.push_back(
        container().listen(accountProvider, [](const AccountState&, const AccountState&) {}));
  }

  // The CLI status first, then the account load it starts.
  void waitUntilLoaded() {
    pumpUntil([&] {
      const auto status = container().read(gcloudStatusProvider);
      // A status counts as settled only once it is not loading and carries either a value or an
      // error.
      return !status.isLoading() && (status.hasValue() || status.hasError());
    });
    // settle runs the pending replies, so the account load started by the settled status is under
    // way before isLoading is checked.
    settle();
    pumpUntil([&] { return !accountState().isLoading; });
  }

  std::vector<torvane::state::Subscription> subscriptions_;
};

TEST_F(AccountTest, TheActiveAccountIsTheFirstListedExactlyAsActive) {
  programSignedIn({{"a@x.com", "inactive"}, {"b@x.com", "ACTIVE"}, {"c@x.com", "ACTIVE"}});
  startAccounts();
  waitUntilLoaded();
  const AccountState loaded = accountState();
  EXPECT_EQ(loaded.activeAccount, "b@x.com");
  EXPECT_EQ(loaded.accountCount(), 3u);
  EXPECT_TRUE(loaded.isMultiAccount());
  EXPECT_FALSE(loaded.error);
}

// Lowercase "active" does not match, so the list still loads but no account is active.
TEST_F(AccountTest, WithoutAnActiveStatusTheAccountsAreListedAndNoneIsActive) {
  programSignedIn({{"a@x.com", "active"}});
  startAccounts();
  waitUntilLoaded();
  EXPECT_EQ(accountState().accountCount(), 1u);
  EXPECT_FALSE(accountState().activeAccount);
}

// The recorded error is the native message wrapped as NativeError(...), and its UNAUTHENTICATED
// prefix gives the class.
TEST_F(AccountTest, AFailedLoadEmptiesTheListAndClassifiesTheFailure) {
  core().replyValue(testing::op::checkGcloudInstalled, true);
  core().replyValue(testing::op::checkGcloudAuth, true);
  core().replyNativeError(testing::op::listGcloudAccounts, "UNAUTHENTICATED: sign in again");
  startAccounts();
  waitUntilLoaded();
  const AccountState failed = accountState();
  EXPECT_TRUE(failed.accounts.empty());
  EXPECT_EQ(failed.error, "NativeError(UNAUTHENTICATED: sign in again)");
  EXPECT_EQ(failed.errorType, GcpErrorType::unauthenticated);
}

// When the CLI is missing, the status is {false, false} and the auth check is never made. After
// settle, the account holder is not loading and has never asked for the account list.
TEST_F(AccountTest, WithoutTheCliNothingIsAskedAndNothingLoads) {
  core().replyValue(testing::op::checkGcloudInstalled, false);
  startAccounts();
  pumpUntil([&] {
    const auto status = container().read(gcloudStatusProvider);
    return status.hasValue() && !status.isLoading();
  });
  EXPECT_EQ(container().read(gcloudStatusProvider).value(), (GcloudStatus{false, false}));
  EXPECT_EQ(core().callCount(testing::op::checkGcloudAuth), 0);
  settle();
  EXPECT_FALSE(accountState().isLoading);
  EXPECT_EQ(core().callCount(testing::op::listGcloudAccounts), 0);
}

// A stored project selection with no owning account is given to the first active account once the
// accounts load. restart is needed so the new services read the seeded store.
TEST_F(AccountTest, TheFirstActiveAccountTakesOverAnUnownedProjectSelection) {
  store_.put(plugins::preference_keys::kSelectedProjectIds,
             std::vector<std::string>{"alpha-project"});
  restart();
  programSignedIn({{"me@x.com", "ACTIVE"}});
  startAccounts();
  waitUntilLoaded();
  pumpUntil([&] { return !storage().getAccountProjects().empty(); });
  EXPECT_EQ(storage().getAccountProjects(),
            (services::AccountProjects{{"me@x.com", {"alpha-project"}}}));
}

TEST_F(AccountTest, ALoadBegunBeforeARebuildWritesNothing) {
  programSignedIn({{"old@x.com", "ACTIVE"}});
  core().replyValue(testing::op::listGcloudAccounts,
                    wire::makeList<GcloudAccount>({{"new@x.com", "ACTIVE"}}));
  core().hold(testing::op::listGcloudAccounts);
  startAccounts();
  pumpUntil([&] { return core().callCount(testing::op::listGcloudAccounts) == 1; });

  // Invalidating the status rebuilds it, which shows as a second install check; the held load from
  // the first build is now stale.
  container().invalidate(gcloudStatusProvider);
  pumpUntil([&] { return core().callCount(testing::op::checkGcloudInstalled) == 2; });
  pumpUntil([&] { return !container().read(gcloudStatusProvider).isLoading(); });
  settle();
  // Releasing the stale answer must leave the state loading with no active account.
  ASSERT_TRUE(core().releaseOne(testing::op::listGcloudAccounts));
  settle();
  EXPECT_TRUE(accountState().isLoading) << "the first load's answer belongs to the old build";
  EXPECT_FALSE(accountState().activeAccount);

  // Each rebuild of the recomputed status starts a load; the newest one decides.
  pumpUntil([&] {
    // releaseOne is repeated inside the condition because each rebuild may have started its own
    // held load. Its result is ignored, since none may be left.
    core().releaseOne(testing::op::listGcloudAccounts);
    return !accountState().isLoading;
  });
  EXPECT_EQ(accountState().activeAccount, "new@x.com");
}

class AccountSwitchTest : public AccountTest {
 protected:
  void SetUp() override {
    store_.put(plugins::preference_keys::kSelectedProjectIds,
               std::vector<std::string>{"alpha-project"});
    // The '@' is percent-encoded as %40 in the stored map, as the decoded pair expected in the
    // switch test shows.
    store_.put(plugins::preference_keys::kAccountProjectMap,
               std::string("new%40x.com=beta-project"));
    restart();
    programSignedIn({{"old@x.com", "ACTIVE"}, {"new@x.com", "inactive"}});
    core().replyValue(
        testing::op::listGcloudAccounts,
        wire::makeList<GcloudAccount>({{"old@x.com", "inactive"}, {"new@x.com", "ACTIVE"}}));
    core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
    core().replyUnit(testing::op::stopConnection);
    startAccounts();
    waitUntilLoaded();
    // Listening to multiProjectProvider makes it load the selected projects, so web-1 becomes
    // available.
    subscriptions_.push_back(container().listen(
        multiProjectProvider, [](const MultiProjectState&, const MultiProjectState&) {}));
    pumpUntil([&] { return loadedState("alpha-project") != nullptr; });

    TunnelTable table;
    // Readable keys have the form project:zone:instance:port. The key without that form must be
    // skipped when tunnels are stopped.
    table = table.with("alpha-project:us-central1-a:web-1:3389", tunnel(TunnelStatus::connected));
    table = table.with("alpha-project:us-central1-a:web-1:22", tunnel(TunnelStatus::error));
    table = table.with("unreadable", tunnel(TunnelStatus::connected));
    container().notifier(activeConnectionsProvider).setState(table);
    container()
        .notifier(multiProjectSelectedInstanceProvider)
        .select(ProjectAwareInstance{"alpha-project", instance("web-1")});
  }

  static GcpInstance instance(std::string name) {
    GcpInstance record;
    record.name = std::move(name);
    record.zone = "us-central1-a";
    record.status = "RUNNING";
    return record;
  }

  static TunnelState tunnel(TunnelStatus status) {
    TunnelState entry;
    entry.status = status;
    return entry;
  }

  // Returns a project's state only after it has finished loading, so a non-null result means the
  // load is done.
  const ProjectLoadState* loadedState(const std::string& projectId) {
    const ProjectLoadState* found =
        container().read(multiProjectProvider).projectStates.find(projectId);
    return found && !found->isLoading ? found : nullptr;
  }
};

TEST_F(AccountSwitchTest, ClosesTunnelsAndKeepsTheOldSelectionBeforeTheNativeSwitch) {
  core().replyUnit(testing::op::switchGcloudAccount);
  // Holding the native switch lets the test check everything done before the native call returns.
  core().hold(testing::op::switchGcloudAccount);
  async::Future<void> switching = accounts().switchAccount("new@x.com");
  pumpUntil([&] { return core().callCount(testing::op::switchGcloudAccount) == 1; });

  // Both readable tunnels were stopped, whatever their state; the unreadable key was not.
  EXPECT_EQ(core().callCount(testing::op::stopConnection), 2);
  // The old account's current selection is saved under its name before the switch, and the new
  // account's stored projects stay.
  EXPECT_EQ(storage().getAccountProjects(),
            (services::AccountProjects{{"new@x.com", {"beta-project"}},
                                       {"old@x.com", {"alpha-project"}}}));
  // The selected instance is cleared before the native call.
  EXPECT_FALSE(container().read(multiProjectSelectedInstanceProvider));
  EXPECT_TRUE(accountState().isLoading);
  EXPECT_EQ(core().callCount(testing::op::listGcloudAccounts), 1)
      << "the reload follows the switch";

  // After release, the tunnel table is empty and the status is recomputed. The new account's
  // stored projects become the selection and are written back to the store.
  ASSERT_TRUE(core().releaseOne(testing::op::switchGcloudAccount));
  await(switching);
  pumpUntil([&] { return !accountState().isLoading; });
  EXPECT_EQ(accountState().activeAccount, "new@x.com");
  EXPECT_TRUE(container().read(activeConnectionsProvider).empty());
  EXPECT_GE(core().callCount(testing::op::checkGcloudInstalled), 2)
      << "the CLI status is recomputed";

  const MultiProjectState projects = container().read(multiProjectProvider);
  EXPECT_EQ(projects.selectedProjectIds, std::vector<std::string>{"beta-project"});
  EXPECT_FALSE(projects.isRefreshing);
  EXPECT_NE(loadedState("beta-project"), nullptr);
  EXPECT_EQ(store_.stored(plugins::preference_keys::kSelectedProjectIds),
            services::Preferences::Value(std::vector<std::string>{"beta-project"}));
}

// Without hold, the switch fails at once. The steps before the native call, stopping tunnels and
// saving the old selection, are not undone, and the error is classified from the native text.
TEST_F(AccountSwitchTest, AFailedNativeSwitchShowsItsClassAndLeavesTheStepsDone) {
  core().replyNativeError(testing::op::switchGcloudAccount, "PERMISSION_DENIED: not allowed");
  await(accounts().switchAccount("new@x.com"));
  const AccountState failed = accountState();
  EXPECT_EQ(failed.error, "NativeError(PERMISSION_DENIED: not allowed)");
  EXPECT_EQ(failed.errorType, GcpErrorType::permissionDenied);
  EXPECT_FALSE(failed.isLoading);
  EXPECT_EQ(failed.activeAccount, "old@x.com");
  EXPECT_EQ(core().callCount(testing::op::stopConnection), 2);
  // Only the last pair is checked: the old account keeps the selection saved for it before the
  // call.
  EXPECT_EQ(storage().getAccountProjects().back(),
            (std::pair<std::string, std::vector<std::string>>{"old@x.com", {"alpha-project"}}));
}

// One removal scenario: the accounts before, the one removed, the list the reload returns, and
// whether the CLI status is expected to be recomputed.
struct RemovalCase {
  const char* name;
  Accounts before;
  std::string removed;
  Accounts after;
  bool recomputes;
};

class AccountRemovalTest : public AccountTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(AccountRemovalTest, RecomputesTheDependentHoldersOnlyForTheActiveOrLastAccount) {
  const RemovalCase& c = GetParam();
  programSignedIn(c.before);
  core().replyValue(testing::op::listGcloudAccounts, wire::makeList(c.after));
  core().replyUnit(testing::op::removeGcloudAccount);
  startAccounts();
  waitUntilLoaded();
  // Recomputation shows as checkGcloudInstalled calls beyond those already made during the first
  // load.
  const int statusChecks = core().callCount(testing::op::checkGcloudInstalled);

  await(accounts().removeAccount(c.removed));
  settle();
  pumpUntil([&] { return !accountState().isLoading; });
  EXPECT_EQ(accountState().accountCount(), c.after.size());
  EXPECT_EQ(core().callCount(testing::op::checkGcloudInstalled) > statusChecks, c.recomputes);
}

// Only removing the active account or the last account recomputes; removing an inactive one just
// reloads the list. The lambda gives each case its readable name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountRemovalTest,
    ::testing::Values(RemovalCase{"active_with_others_left",
                                  {{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}},
                                  "a@x.com",
                                  {{"b@x.com", "ACTIVE"}},
                                  true},
                      RemovalCase{"inactive",
                                  {{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}},
                                  "b@x.com",
                                  {{"a@x.com", "ACTIVE"}},
                                  false},
                      RemovalCase{"last", {{"a@x.com", "inactive"}}, "a@x.com", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed removal records the native text but leaves errorType empty, and the list keeps its one
// account.
TEST_F(AccountTest, AFailedRemovalEndsLoadingWithTheFailureAndNoClass) {
  programSignedIn({{"a@x.com", "ACTIVE"}});
  core().replyNativeError(testing::op::removeGcloudAccount, "404 gone");
  startAccounts();
  waitUntilLoaded();
  await(accounts().removeAccount("a@x.com"));
  EXPECT_EQ(accountState().error, "NativeError(404 gone)");
  EXPECT_FALSE(accountState().errorType);
  EXPECT_FALSE(accountState().isLoading);
  EXPECT_EQ(accountState().accountCount(), 1u);
}

// The reload after the failed removal returns blank statuses, so the state must drop its active
// account even though the removal failed.
TEST_F(AccountTest, AFailedRemovalStillShowsWhatTheCliHoldsNow) {
  programSignedIn({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}});
  // The CLI unset the account, then failed to revoke its credentials.
  core().replyValue(testing::op::listGcloudAccounts,
                    wire::makeList<GcloudAccount>({{"a@x.com", ""}, {"b@x.com", ""}}));
  core().replyNativeError(testing::op::removeGcloudAccount, "revoke failed");
  startAccounts();
  waitUntilLoaded();
  ASSERT_EQ(accountState().activeAccount, "a@x.com");

  await(accounts().removeAccount("a@x.com"));
  settle();
  EXPECT_EQ(accountState().error, "NativeError(revoke failed)");
  EXPECT_FALSE(accountState().isLoading);
  EXPECT_EQ(accountState().activeAccount, std::nullopt) << "no stale ACTIVE account";
  EXPECT_EQ(accountState().accountCount(), 2u);
}

}  // namespace
}  // namespace torvane::app::state
