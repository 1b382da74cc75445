// The account dialog's actions: switching, adding, the removal confirmation and its flow, the
// messages that report them, and the ways the dialog closes.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/accounts/account_dialog_fixture.h"

namespace torvane::app::features::accounts {
namespace {

class AccountActionsTest : public AccountDialogTest {
 protected:
  // stopConnection is answered with success for every test, so a removal that stops tunnels needs
  // no further setup, and tests only count its calls.
  void SetUp() override { core().replyUnit(testing::op("stopConnection")); }

  // a@x.com active beside b@x.com at first; every later load lists `afterwards`.
  void signInTwo(const Accounts& afterwards) {
    signIn({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}});
    nextLoadLists(afterwards);
  }
  // This overload is for tests whose action leaves the account list as it was.
  void signInTwo() { signInTwo({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}}); }
};

// One switch outcome. program sets how the fake core answers switchGcloudAccount, and the two
// strings are the snackbar and the error text expected afterwards; an empty string means nothing
// is shown.
struct SwitchCase {
  const char* name;
  std::function<void(torvane::testing::FakeNativeCore&)> program;
  std::string snackbar;
  std::string errorShown;
};

// Names the case in test listings.
void PrintTo(const SwitchCase& value, std::ostream* out) {
  *out << value.name;
}

class AccountSwitch : public AccountActionsTest,
                      public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AccountSwitch, ReportsSuccessOnlyWhenTheSwitchSucceeded) {
  signInTwo({{"a@x.com", "inactive"}, {"b@x.com", "ACTIVE"}});
  openDialog();
  GetParam().program(core());
  press("switch-b@x.com");
  waitUntilLoaded();

  // There is one call in both cases: a failed switch is not retried.
  EXPECT_EQ(core().callCount(testing::op("switchGcloudAccount")), 1);
  EXPECT_TRUE(dialogShown()) << "the dialog stays open";
  EXPECT_EQ(snackbar(), GetParam().snackbar);
  EXPECT_EQ(errorText(), GetParam().errorShown);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AccountSwitch,
    ::testing::Values(SwitchCase{"Succeeds",
                                 [](torvane::testing::FakeNativeCore& core) {
                                   core.replyUnit(testing::op("switchGcloudAccount"));
                                 },
                                 "Switched to b@x.com", ""},
                      SwitchCase{"Fails",
                                 [](torvane::testing::FakeNativeCore& core) {
                                   // A "PERMISSION_DENIED" error is shown as the translated access
                                   // message, not as the core's raw text.
                                   core.replyNativeError(testing::op("switchGcloudAccount"),
                                                         "PERMISSION_DENIED: no");
                                 },
                                 "", "Access denied. Check your GCP permissions."}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(AccountActionsTest, SwitchingShowsTheNewActiveAccount) {
  signInTwo({{"a@x.com", "inactive"}, {"b@x.com", "ACTIVE"}});
  openDialog();
  core().replyUnit(testing::op("switchGcloudAccount"));
  press("switch-b@x.com");
  waitUntilLoaded();
  EXPECT_EQ(byName("switch-b@x.com"), nullptr);
  EXPECT_NE(byName("switch-a@x.com"), nullptr);
}

// Unlike a switch failure, a login failure is shown as the core's text unchanged, and no snackbar
// appears.
TEST_F(AccountActionsTest, AddingAccountsShowsNoMessageAndAFailureAsRawText) {
  signInTwo();
  openDialog();
  core().replyNativeError(testing::op("gcloudLogin"), "browser closed");
  press("add-account-button");
  settle();
  EXPECT_EQ(core().callCount(testing::op("gcloudLogin")), 1);
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(errorText(), "browser closed");
}

// hold keeps the gcloudLogin reply pending until releaseOne, so the waiting state can be
// inspected. replyValue sets the answer that is given once the reply is released.
TEST_F(AccountActionsTest, AddingAnAccountWaitsForTheBrowserAndThenListsTheNewAccount) {
  signInTwo({{"a@x.com", "ACTIVE"}, {"b@x.com", "inactive"}, {"c@x.com", "inactive"}});
  openDialog();
  core().hold(testing::op("gcloudLogin"));
  core().replyValue(testing::op("gcloudLogin"), true);
  press("add-account-button");
  settle();
  ASSERT_NE(byName("add-account-progress"), nullptr) << "the sign-in's waiting state";
  EXPECT_EQ(byName("switch-b@x.com"), nullptr) << "in place of the list";
  // The add button is insensitive while the sign-in waits.
  EXPECT_FALSE(byName("add-account-button")->is_sensitive());

  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  EXPECT_TRUE(pumpUntil([&] { return byName("switch-c@x.com") != nullptr; }))
      << "the list is read again";
  EXPECT_EQ(byName("add-account-progress"), nullptr);
  EXPECT_EQ(errorText(), "");
}

// Focus starts on close-button, so Escape from there closes the whole dialog.
TEST_F(AccountActionsTest, TheKeyboardStartsOnCloseNotOnARemoveButton) {
  signInTwo();
  openDialog();
  EXPECT_EQ(focusedName(), "close-button");
  ui::testing::pressKey(*focused(), GDK_KEY_Escape);
  EXPECT_EQ(byName("account-management-dialog"), nullptr);
}

// The failure is a header line plus ten repeated lines. The label shows only the sentence after
// the "ERROR: (gcloud.auth.login) " prefix, within three lines, and the expander holds the whole
// text.
TEST_F(AccountActionsTest, ALongFailureKeepsTheErrorBoxToItsCauseWithTheWholeTextUnderDetails) {
  signInTwo();
  openDialog();
  std::string failure = "ERROR: (gcloud.auth.login) There was a problem with web authentication.";
  for (int i = 0; i < 10; ++i) failure += "\nTry again, or sign in on this page and retry.";
  core().replyNativeError(testing::op("gcloudLogin"), failure);
  press("add-account-button");
  // The details expander appears once the error is shown, so waiting for it also waits for the
  // failed login.
  ASSERT_TRUE(pumpUntil([&] { return byName("limited-text-details") != nullptr; }));
  auto* shown = dynamic_cast<Gtk::Label*>(byName("limited-text"));
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->get_layout()->get_line_count(), 3);
  EXPECT_EQ(shown->get_text(), "There was a problem with web authentication.");
  auto* details = dynamic_cast<Gtk::Expander*>(byName("limited-text-details"));
  ASSERT_NE(details, nullptr);
  // Expanding the expander and settling makes the full text findable through byText.
  details->set_expanded(true);
  settle();
  EXPECT_NE(byText(failure), nullptr) << "the CLI's whole text is one step away";
}

// email picks the row whose remove button is pressed, and warned says whether the active-account
// warning is expected.
struct RemovalCase {
  const char* name;
  const char* email;
  bool warned;
};

// Names the case in test listings.
void PrintTo(const RemovalCase& value, std::ostream* out) {
  *out << value.name;
}

class RemovalConfirmation : public AccountActionsTest,
                            public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalConfirmation, AsksAndWarnsOnlyForTheActiveAccount) {
  signInTwo();
  openDialog();
  press(std::string("remove-") + GetParam().email);
  ASSERT_NE(byName("remove-account-dialog"), nullptr);
  EXPECT_NE(byText("Remove Account"), nullptr);
  EXPECT_NE(byText(std::string("Revoke credentials for ") + GetParam().email + "?"), nullptr);
  EXPECT_EQ(byName("active-account-warning") != nullptr, GetParam().warned);
  EXPECT_EQ(byText("This is the active account. All tunnels will be disconnected.") != nullptr,
            GetParam().warned);
  EXPECT_NE(byText("Cancel"), nullptr);
  EXPECT_NE(byText("Remove"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Accounts, RemovalConfirmation,
                         ::testing::Values(RemovalCase{"ActiveAccount", "a@x.com", true},
                                           RemovalCase{"OtherAccount", "b@x.com", false}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           return info.param.name;
                         });

// The removal is cancelled twice, once with the Cancel button and once with Escape on it. Each
// time the confirmation goes while the account dialog stays; afterwards there has been no removal
// and no stop, and the tunnel and both accounts remain.
TEST_F(AccountActionsTest, CancellingTheConfirmationChangesNothing) {
  signInTwo();
  openDialog();
  // An open tunnel makes a wrong stopConnection visible in the counts.
  openTunnel("web-1", 22, 40001);
  for (const std::function<void()>& cancel : std::vector<std::function<void()>>{
           [&] { press("dialog-cancel"); },
           [&] {
             ui::testing::pressKey(*byName("dialog-cancel"), GDK_KEY_Escape);
             settle();
           }}) {
    press("remove-a@x.com");
    ASSERT_NE(byName("remove-account-dialog"), nullptr);
    cancel();
    EXPECT_EQ(byName("remove-account-dialog"), nullptr);
    EXPECT_TRUE(dialogShown());
  }
  EXPECT_EQ(core().callCount(testing::op("removeGcloudAccount")), 0);
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_EQ(tunnels().size(), 1u);
  EXPECT_EQ(accounts().accountCount(), 2u);
  EXPECT_EQ(snackbar(), "");
}

TEST_F(AccountActionsTest, RemovingTheActiveAccountStopsEveryTunnelOnceItIsGone) {
  signInTwo({{"b@x.com", "inactive"}});
  openDialog();
  openTunnel("web-1", 22, 40001);
  openTunnel("win-1", 3389, 40002);
  core().replyUnit(testing::op("removeGcloudAccount"));
  core().hold(testing::op("removeGcloudAccount"));

  press("remove-a@x.com");
  press("dialog-confirm");
  EXPECT_EQ(byName("remove-account-dialog"), nullptr) << "the confirmation closes first";
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("removeGcloudAccount")) == 1; }));
  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0)
      << "stopped before the removal answered";

  ASSERT_TRUE(core().releaseOne(testing::op("removeGcloudAccount")));
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Account a@x.com removed"; }));
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 2);
  EXPECT_TRUE(tunnels().empty());
  EXPECT_EQ(byName("account-row-a@x.com"), nullptr);
}

// When the removal fails, stopConnection is never called, so tunnels are stopped only after a
// successful removal.
TEST_F(AccountActionsTest, AFailedRemovalOfTheActiveAccountLeavesItsTunnelsOpen) {
  signInTwo({{"b@x.com", "inactive"}});
  openDialog();
  openTunnel("web-1", 22, 40001);
  core().replyNativeError(testing::op("removeGcloudAccount"), "revoke failed");
  press("remove-a@x.com");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return !errorText().empty(); }));
  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_EQ(tunnels().size(), 1u);
}

TEST_F(AccountActionsTest, RemovingAnotherAccountStopsNoTunnel) {
  signInTwo({{"a@x.com", "ACTIVE"}});
  openDialog();
  openTunnel("web-1", 22, 40001);
  core().replyUnit(testing::op("removeGcloudAccount"));

  press("remove-b@x.com");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Account b@x.com removed"; }));
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_EQ(tunnels().size(), 1u);
  EXPECT_EQ(byName("account-row-b@x.com"), nullptr);
}

TEST_F(AccountActionsTest, AFailedRemovalShowsTheFailureAndNoSuccessMessage) {
  signInTwo();
  openDialog();
  core().replyNativeError(testing::op("removeGcloudAccount"), "revoke failed");
  press("remove-b@x.com");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return !errorText().empty(); }));
  settle();
  EXPECT_EQ(errorText(), "revoke failed");
  EXPECT_EQ(snackbar(), "");
  EXPECT_NE(byName("account-row-b@x.com"), nullptr);
}

// Spanish is turned on before sign-in. The confirmation's title, question, warning and buttons,
// and then the snackbar, all use the Spanish texts.
TEST_F(AccountActionsTest, TheRemovalSpeaksSpanishWhenSpanishIsActive) {
  useSpanish(true);
  signInTwo({{"b@x.com", "ACTIVE"}});
  openDialog();
  core().replyUnit(testing::op("removeGcloudAccount"));
  press("remove-a@x.com");
  for (const char* text :
       {"Eliminar cuenta", "¿Revocar credenciales de a@x.com?",
        "Esta es la cuenta activa. Todos los túneles se desconectarán.", "Cancelar", "Quitar"}) {
    EXPECT_NE(byText(text), nullptr) << text;
  }
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Cuenta a@x.com eliminada"; }));
}

// close points to a member function of AccountDialogTest, so one test body can run each way of
// closing.
struct CloseCase {
  const char* name;
  void (AccountDialogTest::*close)();
};

// Names the case in test listings.
void PrintTo(const CloseCase& value, std::ostream* out) {
  *out << value.name;
}

class AccountDialogClosing : public AccountActionsTest,
                             public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Calls the chosen close path on this fixture.
  void closeDialog() { (this->*GetParam().close)(); }
};

// Closing must not switch accounts, must leave no dialog counted open on the root, and must keep
// both accounts.
TEST_P(AccountDialogClosing, ClosesAndChangesNothing) {
  signInTwo();
  openDialog();
  closeDialog();
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(core().callCount(testing::op("switchGcloudAccount")), 0);
  EXPECT_EQ(accounts().accountCount(), 2u);
}

TEST_P(AccountDialogClosing, AReplyArrivingAfterwardsShowsNoMessage) {
  signInTwo({{"a@x.com", "inactive"}, {"b@x.com", "ACTIVE"}});
  openDialog();
  core().replyUnit(testing::op("switchGcloudAccount"));
  core().hold(testing::op("switchGcloudAccount"));
  press("switch-b@x.com");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("switchGcloudAccount")) == 1; }));
  closeDialog();
  ASSERT_FALSE(dialogShown());

  ASSERT_TRUE(core().releaseOne(testing::op("switchGcloudAccount")));
  waitUntilLoaded();
  EXPECT_EQ(accounts().activeAccount, "b@x.com") << "the switch itself went on";
  EXPECT_EQ(snackbar(), "");
}

// As with the switch: the removal still completes, leaving one account, but the closed dialog
// shows no message.
TEST_P(AccountDialogClosing, ARemovalFinishingAfterwardsShowsNoMessage) {
  signInTwo({{"a@x.com", "ACTIVE"}});
  openDialog();
  core().replyUnit(testing::op("removeGcloudAccount"));
  core().hold(testing::op("removeGcloudAccount"));
  press("remove-b@x.com");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("removeGcloudAccount")) == 1; }));
  closeDialog();
  ASSERT_FALSE(dialogShown());

  ASSERT_TRUE(core().releaseOne(testing::op("removeGcloudAccount")));
  waitUntilLoaded();
  EXPECT_EQ(accounts().accountCount(), 1u);
  EXPECT_EQ(snackbar(), "");
}

// Each close path runs all three AccountDialogClosing tests.
INSTANTIATE_TEST_SUITE_P(
    Paths, AccountDialogClosing,
    ::testing::Values(CloseCase{"CloseButton", &AccountDialogTest::closeWithButton},
                      CloseCase{"Escape", &AccountDialogTest::closeWithEscape},
                      CloseCase{"FromCode", &AccountDialogTest::closeFromCode}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::app::features::accounts
