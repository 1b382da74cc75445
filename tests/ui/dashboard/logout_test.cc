// Logging out from the title bar: the dialog for one or several accounts, what each choice runs
// and in which order, and the messages.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

class LogoutTest : public DashboardTest {
 protected:
  // The total the tunnel statistics holder reports, read fresh on each call.
  int tunnelsInTable() { return container().read(state::tunnelStatsProvider).total; }
  // Shared by the two SSHFS tests; the argument is the name of the dialog button to press.
  void expectSshfsReadAgainAfter(const char* choice);
};

TEST_F(LogoutTest, OneAccountAsksForConfirmation) {
  // With one account the plain confirmation dialog opens, whose controls use dialog-* names, and
  // there is no all-accounts choice.
  showSignedIn({"a@x.com"});
  press("action-logout");
  ASSERT_TRUE(shown("logout-dialog"));
  EXPECT_TRUE(byText("Logout"));
  EXPECT_EQ(textOf("dialog-text"),
            "This will revoke your Google Cloud credentials from this machine. Are you sure?");
  EXPECT_EQ(textOf("dialog-cancel"), "Cancel");
  EXPECT_EQ(textOf("dialog-confirm"), "Logout");
  EXPECT_FALSE(shown("logout-all"));
}

TEST_F(LogoutTest, SeveralAccountsOfferThisAccountOrAll) {
  showSignedIn({"a@x.com", "b@x.com"}, 1);
  press("action-logout");
  ASSERT_TRUE(shown("logout-dialog"));
  EXPECT_EQ(textOf("logout-account-count"), "You have 2 authenticated accounts.");
  EXPECT_EQ(textOf("logout-active-account"), "Active: b@x.com");
  EXPECT_EQ(textOf("logout-cancel"), "Cancel");
  EXPECT_EQ(textOf("logout-this"), "Logout b@x.com");
  EXPECT_EQ(textOf("logout-all"), "Logout All");
}

TEST_F(LogoutTest, TheDialogsSpeakSpanish) {
  useSpanish(true);
  showSignedIn({"a@x.com", "b@x.com", "c@x.com"});
  press("action-logout");
  EXPECT_EQ(textOf("logout-account-count"), "Hay 3 cuentas autenticadas.");
  EXPECT_EQ(textOf("logout-active-account"), "Activa: a@x.com");
  EXPECT_EQ(textOf("logout-this"), "Cerrar sesión de a@x.com");
  EXPECT_EQ(textOf("logout-all"), "Cerrar sesión de todas");
}

// Each way of closing either dialog without choosing a log-out.
enum class CloseBy { cancelButton, escape, code };

struct CloseCase {
  const char* label;
  // One account gives the confirmation dialog and two give the account-choice dialog.
  int accounts;
  CloseBy closeBy;
};

// Lets gtest print a case by its label instead of its bytes.
void PrintTo(const CloseCase& value, std::ostream* out) {
  *out << value.label;
}

class ClosingTheLogoutDialog : public LogoutTest,
                               public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheLogoutDialog, ChangesNothing) {
  std::vector<std::string> accounts = {"a@x.com", "b@x.com"};
  accounts.resize(static_cast<size_t>(GetParam().accounts));
  showSignedIn(accounts);
  openTunnels({{"web-1", 40001}});
  press("action-logout");
  ASSERT_TRUE(shown("logout-dialog"));
  switch (GetParam().closeBy) {
    case CloseBy::cancelButton:
      // The two dialogs name their cancel buttons differently.
      press(GetParam().accounts > 1 ? "logout-cancel" : "dialog-cancel");
      break;
    case CloseBy::escape:
      ui::testing::pressKey(*byName("logout-dialog"), GDK_KEY_Escape);
      break;
    case CloseBy::code:
      // Closes every open dialog from code rather than through a control.
      root().cancelAllDialogs();
      break;
  }
  settle();
  EXPECT_FALSE(shown("logout-dialog"));
  // No sign-out, removal or tunnel stop ran, and the open tunnel is still counted.
  EXPECT_EQ(core().callCount(testing::op("gcloudLogout")), 0);
  EXPECT_EQ(core().callCount(testing::op("removeGcloudAccount")), 0);
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_EQ(tunnelsInTable(), 1);
  EXPECT_EQ(snackbar(), "");
  EXPECT_TRUE(shown("working-area"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTheLogoutDialog,
                         ::testing::Values(CloseCase{"OneAccountCancel", 1, CloseBy::cancelButton},
                                           CloseCase{"OneAccountEscape", 1, CloseBy::escape},
                                           CloseCase{"OneAccountFromCode", 1, CloseBy::code},
                                           CloseCase{"SeveralCancel", 2, CloseBy::cancelButton},
                                           CloseCase{"SeveralEscape", 2, CloseBy::escape},
                                           CloseCase{"SeveralFromCode", 2, CloseBy::code}),
                         [](const auto& info) { return std::string(info.param.label); });

// The sign-out call is held, so the test can show that no tunnel is stopped until it answers;
// after it answers, both tunnels are stopped and the stored project is cleared.
TEST_F(LogoutTest, AFullLogoutStopsEveryTunnelOnceSignedOut) {
  showSignedIn({"a@x.com"});
  openTunnels({{"web-1", 40001}, {"web-2", 40002}});
  core().replyUnit(testing::op("stopConnection"));
  core().replyUnit(testing::op("gcloudLogout"));
  core().hold(testing::op("gcloudLogout"));
  // Written before logging out so the last check can show that the full logout clears it.
  storeLegacyProject("legacy-project");
  press("action-logout");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("gcloudLogout")) == 1; }));
  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0)
      << "stopped before the sign-out answered";
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogout")));
  ASSERT_TRUE(
      pumpUntil([&] { return snackbar() == "Logged out successfully. All cached data cleared."; }));
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 2);
  EXPECT_EQ(tunnelsInTable(), 0);
  EXPECT_FALSE(shown("tunnel-badge"));
  // No stored project is left.
  EXPECT_FALSE(storage().getLastProject());
}

TEST_F(LogoutTest, AFullLogoutShowsTheLoginScreenOnceTheStatusSaysSignedOut) {
  // The first auth check says signed in and the next says signed out, so the login screen can only
  // appear once the logout has led to a new status check.
  programStatus({true}, {true, false});
  programAccounts({"a@x.com"});
  core().replyUnit(testing::op("gcloudLogout"));
  showDashboard();
  ASSERT_TRUE(waitFor("action-logout"));
  press("action-logout");
  press("dialog-confirm");
  ASSERT_TRUE(waitFor("login-screen"));
  EXPECT_FALSE(shown("action-account"));
  EXPECT_FALSE(shown("action-logout"));
}

TEST_F(LogoutTest, AFailedSignOutIsReportedInsteadOfSuccess) {
  showSignedIn({"a@x.com"});
  core().replyNativeError(testing::op("gcloudLogout"), "offline");
  // Counted before pressing, so the check below can show that a failed sign-out does not check the
  // status again.
  const int statusChecks = core().callCount(testing::op("checkGcloudInstalled"));
  press("action-logout");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logout Error: offline"; }));
  EXPECT_EQ(core().callCount(testing::op("checkGcloudInstalled")), statusChecks);
  EXPECT_TRUE(shown("working-area"));
}

TEST_F(LogoutTest, LoggingOutThisAccountRemovesItThenStopsTheTunnels) {
  showSignedIn({"a@x.com", "b@x.com"});
  openTunnels({{"web-1", 40001}});
  core().replyUnit(testing::op("stopConnection"));
  // Queued and held like the full logout above, so the order of removal first and stop second can
  // be observed.
  core().replyUnit(testing::op("removeGcloudAccount"));
  core().hold(testing::op("removeGcloudAccount"));
  // The listing after the removal, with only the remaining account.
  programAccounts({"b@x.com"});
  press("action-logout");
  press("logout-this");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("removeGcloudAccount")) == 1; }));
  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0)
      << "stopped before the removal answered";
  ASSERT_TRUE(core().releaseOne(testing::op("removeGcloudAccount")));
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logged out a@x.com."; }));
  // firstTextArgument decodes the email sent with the removal.
  EXPECT_EQ(firstTextArgument(core().callArguments(testing::op("removeGcloudAccount"))), "a@x.com");
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 1);
  // The full sign-out is not run for a single-account removal.
  EXPECT_EQ(core().callCount(testing::op("gcloudLogout")), 0);
  EXPECT_EQ(tunnelsInTable(), 0);
}

// choice is the dialog button pressed and operation the core call that fails for it.
struct FailedLogoutCase {
  const char* what;
  std::vector<std::string> accounts;
  const char* choice;
  const char* operation;
};

void PrintTo(const FailedLogoutCase& c, std::ostream* out) {
  *out << c.what;
}

class FailedLogout : public LogoutTest, public ::testing::WithParamInterface<FailedLogoutCase> {};

// Whatever a logout must end, it ends only once it has succeeded.
TEST_P(FailedLogout, LeavesTheTunnelsAsTheyWere) {
  const FailedLogoutCase& c = GetParam();
  showSignedIn(c.accounts);
  openTunnels({{"web-1", 40001}});
  core().replyUnit(testing::op("stopConnection"));
  // Only the operation under test fails; stopConnection would succeed if it were called.
  core().replyNativeError(testing::op(c.operation), "revoke failed");
  press("action-logout");
  press(c.choice);
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logout Error: revoke failed"; })) << snackbar();
  settle();
  // The tunnel is neither stopped nor dropped from the table after the failure.
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_EQ(tunnelsInTable(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FailedLogout,
    ::testing::Values(
        FailedLogoutCase{
            "this account of two", {"a@x.com", "b@x.com"}, "logout-this", "removeGcloudAccount"},
        FailedLogoutCase{"the one account", {"a@x.com"}, "dialog-confirm", "gcloudLogout"},
        FailedLogoutCase{"all accounts", {"a@x.com", "b@x.com"}, "logout-all", "gcloudLogout"}));

TEST_F(LogoutTest, WithoutAnActiveAccountTheCurrentAccountIsRemoved) {
  // With nullopt no listed account is marked active.
  showSignedIn({"a@x.com", "b@x.com"}, std::nullopt);
  core().replyUnit(testing::op("removeGcloudAccount"));
  press("action-logout");
  EXPECT_EQ(textOf("logout-active-account"), "Active: current account");
  EXPECT_EQ(textOf("logout-this"), "Logout current account");
  press("logout-this");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logged out current account."; }));
  // The fallback wording itself is what gets passed as the account to remove.
  EXPECT_EQ(firstTextArgument(core().callArguments(testing::op("removeGcloudAccount"))),
            "current account");
}

TEST_F(LogoutTest, AFailedRemovalIsReportedAndTheLaterStepsAreSkipped) {
  showSignedIn({"a@x.com", "b@x.com"});
  core().replyNativeError(testing::op("removeGcloudAccount"), "permission denied");
  storeLegacyProject("legacy-project");
  // Counted before pressing, so the checks below can show that the failed removal started no new
  // status check and kept the stored project.
  const int statusChecks = core().callCount(testing::op("checkGcloudInstalled"));
  press("action-logout");
  press("logout-this");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logout Error: permission denied"; }));
  EXPECT_EQ(core().callCount(testing::op("checkGcloudInstalled")), statusChecks);
  EXPECT_EQ(storage().getLastProject(), "legacy-project");
}

TEST_F(LogoutTest, AFailedRemovalStillShowsThatTheAccountIsNoLongerActive) {
  programStatus({true}, {true});
  programAccounts({"a@x.com", "b@x.com"});
  // The next listing: the CLI unset the account before its credentials could be revoked.
  programAccounts({"a@x.com", "b@x.com"}, std::nullopt);
  showDashboard();
  ASSERT_TRUE(waitFor("working-area"));
  ASSERT_TRUE(pumpUntil([&] { return byName("account-chip-email") != nullptr; }));
  ASSERT_EQ(textOf("account-chip-email"), "a@x.com");
  // The chip can only go away through the second listing, which is read after the failed removal.
  core().replyNativeError(testing::op("removeGcloudAccount"), "revoke failed");
  press("action-logout");
  press("logout-this");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Logout Error: revoke failed"; })) << snackbar();
  EXPECT_TRUE(pumpUntil([&] { return byName("account-chip-email") == nullptr; }))
      << "the title bar no longer names the account as the active one";
}

struct LongFailureCase {
  const char* label;
  std::vector<std::string> accounts;
  const char* operation;
  const char* choice;
};

void PrintTo(const LongFailureCase& value, std::ostream* out) {
  *out << value.label;
}

class LogoutLongFailure : public LogoutTest,
                          public ::testing::WithParamInterface<LongFailureCase> {};

// What the CLI prints when it cannot reach the sign-in service: its cause in a line, and the whole
// text, as the CLI gave it, under Details.
TEST_P(LogoutLongFailure, TellsTheCauseInALineAndTheWholeTextUnderDetails) {
  // A multi-line CLI failure; the snackbar must reduce it to one short network message while
  // Details shows it unchanged.
  const std::string cli =
      "ERROR: (gcloud.auth.revoke) There was a problem refreshing your current auth tokens: "
      "HTTPSConnectionPool(host='oauth2.googleapis.com', port=443): Max retries exceeded with url: "
      "/revoke\n(Caused by NewConnectionError('<urllib3.connection.HTTPSConnection object at "
      "0x7f3a>: Failed to establish a new connection: [Errno -3] Temporary failure in name "
      "resolution'))\nPlease run:\n\n  $ gcloud auth login\n\nto obtain new credentials.";
  showSignedIn(GetParam().accounts);
  core().replyNativeError(testing::op(GetParam().operation), cli);
  press("action-logout");
  press(GetParam().choice);
  // Waits for any logout error first, then compares the exact wording, so a wrong message is
  // printed rather than a timeout.
  ASSERT_TRUE(pumpUntil([&] { return snackbar().starts_with("Logout Error: "); })) << snackbar();
  EXPECT_EQ(snackbar(), "Logout Error: Network error. Check your connection.");
  // The error's type name must not leak into the message.
  EXPECT_EQ(snackbar().find("NativeError"), std::string::npos);

  // Opens the full text from the snackbar's Details action.
  press("Details");
  ASSERT_TRUE(pumpUntil([&] { return shown("logout-error-details"); }));
  // The full text comes back exactly as the CLI gave it, line breaks included.
  EXPECT_EQ(textOf("logout-error-text"), cli);
  press("logout-error-close");
  EXPECT_TRUE(pumpUntil([&] { return !shown("logout-error-details"); }));
  EXPECT_TRUE(shown("working-area"));
}

// Covers the one-account confirmation and both choices of the account dialog, each with the core
// call it fails.
INSTANTIATE_TEST_SUITE_P(
    Paths, LogoutLongFailure,
    ::testing::Values(
        LongFailureCase{"OnlyAccount", {"a@x.com"}, "gcloudLogout", "dialog-confirm"},
        LongFailureCase{
            "ThisAccount", {"a@x.com", "b@x.com"}, "removeGcloudAccount", "logout-this"},
        LongFailureCase{"AllAccounts", {"a@x.com", "b@x.com"}, "gcloudLogout", "logout-all"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LogoutTest, LoggingOutAllAccountsRunsTheFullLogout) {
  showSignedIn({"a@x.com", "b@x.com"});
  core().replyUnit(testing::op("gcloudLogout"));
  press("action-logout");
  press("logout-all");
  ASSERT_TRUE(
      pumpUntil([&] { return snackbar() == "Logged out successfully. All cached data cleared."; }));
  EXPECT_EQ(core().callCount(testing::op("gcloudLogout")), 1);
  EXPECT_EQ(core().callCount(testing::op("removeGcloudAccount")), 0);
}

// The SSHFS holder starts over from the native core; no mount is unmounted.
void LogoutTest::expectSshfsReadAgainAfter(const char* choice) {
  showSignedIn({"a@x.com", "b@x.com"});
  SshfsStatus sshfs;
  // An empty message list fills in the status reply.
  sshfs.messages = wire::makeList<std::string>();
  core().replyValue(testing::op("getSshfsStatus"), sshfs);
  core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>());
  core().replyUnit(testing::op("removeGcloudAccount"));
  core().replyUnit(testing::op("gcloudLogout"));
  // The first read creates the SSHFS holder, which refreshes once; the assertion pins that count
  // at 1 before the logout.
  container().read(state::sshfsMountProvider);
  settle();
  ASSERT_EQ(core().callCount(testing::op("refreshSshfsMountStatus")), 1);
  press("action-logout");
  press(choice);
  ASSERT_TRUE(pumpUntil([&] { return snackbar().starts_with("Logged out"); }));
  // The next reader, say the SSHFS dialog, gets a holder that starts over.
  container().read(state::sshfsMountProvider);
  ASSERT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("refreshSshfsMountStatus")) == 2; }));
  EXPECT_EQ(core().callCount(testing::op("getSshfsStatus")), 2);
  // Starting over must not unmount anything.
  EXPECT_EQ(core().callCount(testing::op("sshfsUnmount")) +
                core().callCount(testing::op("sshfsUnmountAll")),
            0);
}

TEST_F(LogoutTest, LoggingOutThisAccountReadsTheSshfsStateAgain) {
  expectSshfsReadAgainAfter("logout-this");
}

TEST_F(LogoutTest, LoggingOutAllAccountsReadsTheSshfsStateAgain) {
  expectSshfsReadAgainAfter("logout-all");
}

TEST_F(LogoutTest, AChoiceMadeAfterTheDashboardWentAwayRunsNothing) {
  showSignedIn({"a@x.com"});
  core().replyUnit(testing::op("gcloudLogout"));
  press("action-logout");
  // The dashboard is taken away while the dialog is still open; the dialog stays, but confirming
  // it must call nothing and show no message.
  removeDashboard();
  ASSERT_TRUE(shown("logout-dialog"));
  press("dialog-confirm");
  settle();
  EXPECT_EQ(core().callCount(testing::op("gcloudLogout")), 0);
  EXPECT_EQ(snackbar(), "");
}

}  // namespace
}  // namespace torvane::app::features::dashboard
