// The Windows password dialog against the fake native core: the user name it starts with, making
// and resetting passwords, the shown and hidden password, and the stored credentials of every VM.
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <string>
#include <vector>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/instance_tools/tool_dialog_test.h"

namespace torvane::app::features::windows_credentials_dialog {
namespace {

// Builds a credential in project proj-a whose zone defaults to the dialog's own zone, us-east1-b;
// passing another zone makes a same-named VM elsewhere, which must not be marked as the current
// one.
WindowsCredential credentialOf(const std::string& instance, const std::string& user,
                               const std::string& password,
                               const std::string& zone = "us-east1-b") {
  WindowsCredential c;
  c.username = user;
  c.password = password;
  c.instanceName = instance;
  c.projectId = "proj-a";
  c.zone = zone;
  return c;
}

// The masked form of every password, sixteen stars whatever its length: the tests compare both
// S3cret! and the one-letter x against it.
const char kHidden[] = "****************";

class WindowsCredentialsDialogTest : public database_connection_panel::ToolDialogTest {
 protected:
  // Both replies go through answer, so earlier replies for these operations are dropped; with the
  // default argument the stored list is empty.
  void program(std::vector<WindowsCredential> stored = {}) {
    answer("getAllWindowsCredentials", wire::makeList(std::move(stored)));
    answer("getGcloudAccountEmail", std::string("ada.lovelace@example.com"));
  }

  // The stored list is read first, as when the dialog was opened before in this run.
  void readStoredList() {
    // Reading the provider starts the stored-list call, and settle lets it answer, so the list is
    // already there when open runs; BeforeTheStoredListArrivesNoCredentialIsFound shows what open
    // finds without this.
    container().read(state::windowsCredentialsProvider);
    settle();
  }

  void open() {
    // The dialog's future is spawned and not awaited, so the dialog stays open for the test; the
    // three values are the project, zone and instance the dialog works on, the same order the
    // generate call sends them.
    async::spawn(showWindowsCredentialsDialog(context(), {"proj-a", "us-east1-b", "win-1"}));
    settle();
    // The stored credential is looked for once the first frame is drawn.
    Gtk::Widget* content = byName("windows-generate-tab");
    ASSERT_NE(content, nullptr);
    // The trailing false connects the handler ahead of the default one, and returning false lets
    // the draw go on; pumpUntil fails the test if no frame is ever drawn.
    bool drawn = false;
    sigc::connection watch = content->signal_draw().connect(
        [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
          drawn = true;
          return false;
        },
        false);
    ASSERT_TRUE(pumpUntil([&] { return drawn; }));
    // The lambda holds a reference to the local drawn, which ends when open returns, so the watch
    // must be cut before then or a later draw would write through it.
    watch.disconnect();
    // This settle lets the lookup made at the first frame update the page before the test inspects
    // it.
    settle();
  }

  bool sensitive(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    // A widget that is not shown counts as not sensitive, so EXPECT_FALSE(sensitive(...)) also
    // passes when the button is absent.
    return widget != nullptr && widget->is_sensitive();
  }

  void showTab(int page) {
    // Page 0 is the generate tab and page 1 the stored list, going by the widgets the tests look
    // for after each switch.
    dynamic_cast<Gtk::Notebook*>(byName("windows-tabs"))->set_current_page(page);
    settle();
  }

  void expand(const std::string& tile) {
    // The tests open a stored-credential tile this way before pressing anything inside it; the
    // tile's name goes into the failure message.
    auto* found = dynamic_cast<common::ExpandableTile*>(byName(tile));
    ASSERT_NE(found, nullptr) << tile;
    found->setExpanded(true);
    settle();
  }
};

// One start-up case: whether win-1 has a stored credential, whether the account e-mail call fails,
// and the user name and e-mail text the dialog should then show.
struct StartCase {
  const char* what;
  bool storedCredential;
  bool emailFails;
  const char* username;
  const char* email;
};

TEST_F(WindowsCredentialsDialogTest, StartsWithTheStoredUserNameOrOneFromTheAccount) {
  const std::vector<StartCase> cases = {
      {"a stored credential's user is kept", true, false, "winadmin", "ada.lovelace@example.com"},
      {"the account's user, dots made underscores", false, false, "ada_lovelace",
       "ada.lovelace@example.com"},
      {"no account", false, true, "Administrator", ""},
  };
  // All cases share one fixture. Each case invalidates the provider first and closes its dialogs
  // at the end; otherwise the previous case's stored list would be read again.
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    container().invalidate(state::windowsCredentialsProvider);
    program(c.storedCredential
                ? std::vector<WindowsCredential>{credentialOf("win-1", "winadmin", "S3cret!")}
                : std::vector<WindowsCredential>{});
    // answerError replaces the e-mail reply that program just set, so this case sees the call
    // fail.
    if (c.emailFails) answerError("getGcloudAccountEmail", "not signed in");
    readStoredList();
    // The e-mail answers only after the stored credential was taken.
    core().hold(testing::op("getGcloudAccountEmail"));
    // Open runs while the e-mail call is held, then the call is released. In the first case,
    // winadmin stays even though the account answers late. In the second, nothing is stored, so
    // the name comes from the account with dots turned into underscores. In the third, the call
    // fails, leaving Administrator and an empty e-mail text.
    open();
    core().releaseOne(testing::op("getGcloudAccountEmail"));
    settle();
    EXPECT_EQ(textOf("windows-username"), c.username);
    EXPECT_EQ(textOf("windows-email"), c.email);
    // The generated card and an enabled reset button both come only with a stored credential for
    // win-1.
    EXPECT_EQ(byName("windows-generated") != nullptr && byName("windows-generated-card") != nullptr,
              c.storedCredential);
    EXPECT_EQ(sensitive("windows-reset"), c.storedCredential);
    // Closing every dialog and settling clears the screen before the next case opens its own.
    root().cancelAllDialogs();
    settle();
  }
}

TEST_F(WindowsCredentialsDialogTest, BeforeTheStoredListArrivesNoCredentialIsFound) {
  program({credentialOf("win-1", "winadmin", "S3cret!")});
  // With the list held, open's first frame finds no stored credential, so the user name falls back
  // to the account's, ada_lovelace, and reset stays disabled although a win-1 credential is
  // programmed.
  core().hold(testing::op("getAllWindowsCredentials"));
  open();
  EXPECT_EQ(byName("windows-generated-card"), nullptr);
  EXPECT_FALSE(sensitive("windows-reset"));
  EXPECT_EQ(textOf("windows-username"), "ada_lovelace");
}

TEST_F(WindowsCredentialsDialogTest, GenerateNeedsAUserNameAndShowsTheNewCredential) {
  program();
  open();
  // A name of blanks counts as empty. Enter in the entry runs the same check as the button, and
  // neither a snackbar nor a call follows.
  entry("windows-username").set_text("   ");
  entry("windows-username").activate();
  EXPECT_EQ(textOf("windows-username-problem"), "Please enter a username") << "Enter generates";
  EXPECT_EQ(snackbar(), "");
  press("windows-generate");
  EXPECT_EQ(textOf("windows-username-problem"), "Please enter a username");
  EXPECT_EQ(calls("generateWindowsPassword"), 0);

  // The new credential is both the generate reply and the next stored list. Holding the call keeps
  // the waiting view up long enough to be checked.
  const WindowsCredential made = credentialOf("win-1", "ops", "N3w-Pa55");
  answer("generateWindowsPassword", made);
  answer("getAllWindowsCredentials", wire::makeList<WindowsCredential>({made}));
  core().hold(testing::op("generateWindowsPassword"));
  // The spaces around ops are trimmed before sending, as the fourth sent value shows.
  entry("windows-username").set_text(" ops ");
  press("windows-generate");
  EXPECT_NE(byName("windows-waiting"), nullptr);
  EXPECT_NE(byText("Waiting for Windows guest agent response…"), nullptr);
  EXPECT_NE(byText("This may take up to 60 seconds"), nullptr);
  EXPECT_FALSE(sensitive("windows-generate"));
  core().releaseOne(testing::op("generateWindowsPassword"));
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-generated-card") != nullptr; }));
  EXPECT_EQ(byName("windows-waiting"), nullptr);
  // The generate call sends five strings: project, zone, instance, the trimmed user name and the
  // account e-mail.
  const auto [project, zone, instance, user, email] =
      sent<std::string, std::string, std::string, std::string, std::string>(
          "generateWindowsPassword");
  EXPECT_EQ(std::vector<std::string>({project, zone, instance, user, email}),
            std::vector<std::string>(
                {"proj-a", "us-east1-b", "win-1", "ops", "ada.lovelace@example.com"}));
  EXPECT_EQ(textOf("windows-generated-card-username"), "ops");
  // A fresh card starts with its password masked.
  EXPECT_EQ(textOf("windows-generated-card-password"), kHidden);
  EXPECT_TRUE(sensitive("windows-reset"));
}

TEST_F(WindowsCredentialsDialogTest, AfterAPasswordIsMadeTheMainActionIsCopyingItNotAReset) {
  program();
  open();
  const auto isMain = [&](const char* name) {
    // The filled style class marks a page's main action, so these checks tell which button the
    // page puts forward.
    return byName(name)->get_style_context()->has_class("filled");
  };
  EXPECT_TRUE(isMain("windows-reset")) << "before, the page's main action (disabled)";
  const WindowsCredential made = credentialOf("win-1", "ops", "N3w-Pa55");
  answer("generateWindowsPassword", made);
  answer("getAllWindowsCredentials", wire::makeList<WindowsCredential>({made}));
  entry("windows-username").set_text("ops");
  press("windows-generate");
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-generated-card") != nullptr; }));
  EXPECT_FALSE(isMain("windows-reset")) << "a second reset is not invited";
  EXPECT_TRUE(isMain("windows-generated-card-password-copy"));
  EXPECT_FALSE(isMain("windows-generate"));
}

TEST_F(WindowsCredentialsDialogTest, ResetSendsEvenAnEmptyUserNameAndAFailureKeepsTheCredential) {
  const WindowsCredential stored = credentialOf("win-1", "winadmin", "S3cret!");
  program({stored});
  readStoredList();
  open();
  // Reset is pressed with the entry emptied, and unlike generate no empty-name check stops the
  // call.
  entry("windows-username").set_text("");
  answerError("resetWindowsPassword", "the guest agent did not answer");
  press("windows-reset");
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-error") != nullptr; }));
  // The fourth value, the user name, went out as an empty string.
  EXPECT_EQ(
      std::get<3>(sent<std::string, std::string, std::string, std::string>("resetWindowsPassword")),
      "");
  EXPECT_EQ(textOf("windows-error-text"),
            "Failed to reset password: the guest agent did not answer");
  // After the failed reset the stored winadmin card is still shown.
  EXPECT_EQ(textOf("windows-generated-card-username"), "winadmin");
}

TEST_F(WindowsCredentialsDialogTest,
       OneSwitchShowsOrHidesThePasswordInEveryCardAndNoneIsSelectable) {
  // Two stored credentials, win-1 for this dialog and win-2 elsewhere, give three password cards:
  // the generate tab's card and one per tile.
  program({credentialOf("win-1", "winadmin", "S3cret!"), credentialOf("win-2", "ops", "x")});
  readStoredList();
  open();
  showTab(1);
  expand("windows-credential-0");
  expand("windows-credential-1");
  EXPECT_EQ(textOf("windows-credential-1-card-password"), kHidden)
      << "the hidden form does not tell the length";
  // A single press on the generate card's switch reveals every card, tiles included; a later press
  // on a tile's switch masks them all again, the generate card too.
  press("windows-generated-card-show-password");
  EXPECT_EQ(textOf("windows-generated-card-password"), "S3cret!");
  EXPECT_EQ(textOf("windows-credential-0-card-password"), "S3cret!");
  EXPECT_EQ(textOf("windows-credential-1-card-password"), "x");
  // Password labels stay unselectable even when shown, while the user-name label is selectable.
  for (const char* name :
       {"windows-generated-card-password", "windows-credential-1-card-password"}) {
    auto* shown = dynamic_cast<Gtk::Label*>(byName(name));
    ASSERT_NE(shown, nullptr) << name;
    EXPECT_FALSE(shown->get_selectable()) << name;
  }
  EXPECT_TRUE(
      dynamic_cast<Gtk::Label*>(byName("windows-credential-1-card-username"))->get_selectable());
  press("windows-credential-1-card-show-password");
  EXPECT_EQ(textOf("windows-generated-card-password"), kHidden);
}

TEST_F(WindowsCredentialsDialogTest, TheStoredListShowsEveryVmAndMarksThisOne) {
  program();
  open();
  showTab(1);
  EXPECT_NE(byName("windows-no-credentials"), nullptr);
  EXPECT_NE(byText("No stored credentials"), nullptr);
  EXPECT_NE(byText("Generate a password for a Windows VM to store it here"), nullptr);
  // The empty state is closed and the provider invalidated so that the second open reads the
  // three-entry list.
  root().cancelAllDialogs();
  settle();

  container().invalidate(state::windowsCredentialsProvider);
  // The third entry has win-1's name but lies in europe-west1-b, so only tile 1 matches both the
  // instance and the zone and reads Current; tiles follow the list's order.
  program({credentialOf("win-2", "ops", "x"), credentialOf("win-1", "winadmin", "y"),
           credentialOf("win-1", "other", "z", "europe-west1-b")});
  readStoredList();
  open();
  showTab(1);
  EXPECT_NE(byName("windows-clear-all"), nullptr);
  EXPECT_EQ(textOf("windows-credential-0-title"), "win-2");
  // The subtitle is the user, then " @ ", then the project.
  EXPECT_EQ(textOf("windows-credential-0-subtitle"), "ops @ proj-a");
  EXPECT_EQ(byName("windows-credential-0-current"), nullptr);
  EXPECT_EQ(textOf("windows-credential-1-current"), "Current");
  EXPECT_EQ(byName("windows-credential-2-current"), nullptr) << "same name, other zone";
}

TEST_F(WindowsCredentialsDialogTest, DeletingThisVmsCredentialTakesItFromTheGenerateTab) {
  const WindowsCredential mine = credentialOf("win-1", "winadmin", "y");
  const WindowsCredential other = credentialOf("win-2", "ops", "x");
  program({other, mine});
  readStoredList();
  open();
  showTab(1);
  expand("windows-credential-0");
  // Tile 0 is win-2 here, so the confirmation names ops@win-2, user before instance.
  press("windows-credential-0-delete");
  EXPECT_NE(byText("Are you sure you want to delete the stored credential for ops@win-2?"),
            nullptr);
  answerUnit("deleteWindowsCredential");
  // The list read after this deletion holds only mine, so the generate card for win-1 stays.
  answer("getAllWindowsCredentials", wire::makeList<WindowsCredential>({mine}));
  press("dialog-confirm");
  // Waiting on the call count, then settling, lets the refreshed list reach the page.
  ASSERT_TRUE(pumpUntil([&] { return calls("deleteWindowsCredential") == 1; }));
  settle();
  EXPECT_NE(byName("windows-generated-card"), nullptr) << "another VM's credential went";

  // Only mine is left, so tile 0 is now win-1's.
  expand("windows-credential-0");
  press("windows-credential-0-delete");
  // Escape dismisses the confirmation, and no deletion call is made.
  ui::testing::pressKey(*byName("confirm-dialog"), GDK_KEY_Escape);
  settle();
  EXPECT_EQ(calls("deleteWindowsCredential"), 1) << "dismissed";

  // The deletion of this VM's own credential now fails, yet the generate card is gone afterwards.
  answerError("deleteWindowsCredential", "keyring locked");
  press("windows-credential-0-delete");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return calls("deleteWindowsCredential") == 2; }));
  settle();
  EXPECT_EQ(byName("windows-generated-card"), nullptr) << "also when the deletion failed";
  // Index 1 reads the second deletion call; only its first three values are read here.
  const auto [project, zone, instance] =
      sent<std::string, std::string, std::string>("deleteWindowsCredential", 1);
  EXPECT_EQ(instance, "win-1");
  EXPECT_EQ(zone, "us-east1-b");
}

TEST_F(WindowsCredentialsDialogTest, AFailedDeletionShowsInItsTileAndNotOnTheGenerateTab) {
  program({credentialOf("win-2", "ops", "x"), credentialOf("win-3", "dba", "z")});
  readStoredList();
  open();
  showTab(1);
  expand("windows-credential-1");
  // The failure belongs to the tile whose delete was pressed, tile 1.
  answerError("deleteWindowsCredential", "keyring locked");
  press("windows-credential-1-delete");
  press("dialog-confirm");
  // The error text appears under tile 1 only: not under tile 0, not as the stored tab's general
  // error, and not on the generate tab.
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-credential-1-error") != nullptr; }));
  EXPECT_EQ(textOf("windows-credential-1-error-text"),
            "Failed to delete credential: keyring locked");
  EXPECT_EQ(byName("windows-credential-0-error"), nullptr);
  EXPECT_EQ(byName("windows-stored-error"), nullptr);
  showTab(0);
  EXPECT_EQ(byName("windows-error"), nullptr) << "not away from where it was pressed";
}

TEST_F(WindowsCredentialsDialogTest, AFailedClearAllShowsUnderItsButton) {
  program({credentialOf("win-2", "ops", "x")});
  readStoredList();
  open();
  showTab(1);
  answerError("clearAllWindowsCredentials", "keyring locked");
  press("windows-clear-all");
  press("dialog-confirm");
  // A clear-all failure shows under the stored tab's own error, not on the generate tab.
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-stored-error") != nullptr; }));
  EXPECT_EQ(textOf("windows-stored-error-text"), "Failed to clear credentials: keyring locked");
  showTab(0);
  EXPECT_EQ(byName("windows-error"), nullptr);

  // Generating again tells its own failure on its own tab.
  answerError("generateWindowsPassword", "guest agent silent");
  // No win-1 credential is stored, so the start-up name comes from the account and passes the
  // empty check; the call is made and its programmed error shows on the generate tab only.
  press("windows-generate");
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-error") != nullptr; }));
  EXPECT_EQ(textOf("windows-error-text"), "Failed to generate password: guest agent silent");
  showTab(1);
  EXPECT_EQ(byName("windows-stored-error"), nullptr);
}

TEST_F(WindowsCredentialsDialogTest, DeletingOneOfTwoAccountsOfAVmKeepsTheOther) {
  const WindowsCredential jane = credentialOf("win-1", "jane", "jane-password");
  const WindowsCredential admin = credentialOf("win-1", "admin", "admin-password");
  program({jane, admin});
  readStoredList();
  open();
  // With two win-1 accounts, the generate card shows the first in the list, jane.
  ASSERT_EQ(textOf("windows-generated-card-username"), "jane");
  showTab(1);
  expand("windows-credential-1");
  press("windows-credential-1-delete");
  EXPECT_NE(byText("Are you sure you want to delete the stored credential for admin@win-1?"),
            nullptr);
  answerUnit("deleteWindowsCredential");
  // The list read after the deletion keeps only jane.
  answer("getAllWindowsCredentials", wire::makeList<WindowsCredential>({jane}));
  press("dialog-confirm");
  // Tile 1 vanishing shows that the list was read again after the deletion.
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-credential-1") == nullptr; }));
  // Deletion sends a fourth value, the user, so only admin of win-1 goes and jane stays on both
  // tabs.
  const auto [project, zone, instance, user] =
      sent<std::string, std::string, std::string, std::string>("deleteWindowsCredential");
  EXPECT_EQ(std::vector<std::string>({project, zone, instance, user}),
            std::vector<std::string>({"proj-a", "us-east1-b", "win-1", "admin"}));
  EXPECT_EQ(textOf("windows-credential-0-subtitle"), "jane @ proj-a");
  EXPECT_EQ(textOf("windows-generated-card-username"), "jane")
      << "the account still stored is still shown";
  EXPECT_TRUE(sensitive("windows-reset"));
}

TEST_F(WindowsCredentialsDialogTest, ClearAllAsksFirstAndEmptiesBothTabs) {
  program({credentialOf("win-1", "winadmin", "y"), credentialOf("win-2", "ops", "x")});
  readStoredList();
  open();
  showTab(1);
  press("windows-clear-all");
  EXPECT_NE(byText("Are you sure you want to delete ALL stored Windows credentials? This action "
                   "cannot be undone."),
            nullptr);
  // The clear-all reply is a uint32_t, here 2, as many as the credentials stored.
  answer("clearAllWindowsCredentials", uint32_t{2});
  press("dialog-confirm");
  // The stored tab's empty state and the missing generate card show that both tabs were emptied.
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-no-credentials") != nullptr; }));
  EXPECT_EQ(byName("windows-generated-card"), nullptr);
}

TEST_F(WindowsCredentialsDialogTest, SpeaksSpanish) {
  // Spanish is chosen before open, so the dialog is built in it.
  useSpanish(true);
  program({credentialOf("win-1", "winadmin", "y")});
  readStoredList();
  open();
  EXPECT_EQ(textOf("windows-title"), "Contraseña de Windows");
  EXPECT_EQ(textOf("windows-tab-generate"), "Generar contraseña");
  EXPECT_EQ(textOf("windows-tab-stored"), "Credenciales guardadas");
  EXPECT_EQ(textOf("windows-generate"), "Generar nueva");
  EXPECT_EQ(textOf("windows-reset"), "Restablecer contraseña");
  EXPECT_EQ(entry("windows-username").get_accessible()->get_name(), "Usuario")
      << "screen readers name the field by its label";
  EXPECT_NE(byText("Credencial generada"), nullptr);
  EXPECT_NE(byText("Contraseña: "), nullptr);
  showTab(1);
  EXPECT_EQ(textOf("windows-clear-all"), "Borrar todo");
  EXPECT_EQ(textOf("windows-credential-0-current"), "Actual");
}

TEST_F(WindowsCredentialsDialogTest, AnOpenDialogRewordsItselfWhenTheLanguageChanges) {
  program({credentialOf("win-1", "winadmin", "y")});
  readStoredList();
  open();
  // Here the language changes only after open, so the shown dialog must reword itself; the stored
  // user name, winadmin, stays in the entry.
  useSpanish(true);
  settle();
  EXPECT_EQ(textOf("windows-title"), "Contraseña de Windows");
  EXPECT_EQ(textOf("windows-tab-stored"), "Credenciales guardadas");
  EXPECT_EQ(textOf("windows-reset"), "Restablecer contraseña");
  EXPECT_NE(byText("Credencial generada"), nullptr);
  EXPECT_EQ(textOf("windows-username"), "winadmin");
}

// The clipboard belongs to the display, which the session's tests share: these run one at a time.
class WindowsCredentialsClipboardTest : public WindowsCredentialsDialogTest {
 protected:
  std::string clipboardText() {
    // The clipboard is read through an xclip child process.
    fixtures::ChildProcess xclip({"xclip", "-selection", "clipboard", "-o"});
    std::optional<fixtures::ExitStatus> status;
    // The loop is pumped between 10 ms waits because this process holds the clipboard, and it can
    // answer xclip's request only while its event loop runs.
    EXPECT_TRUE(pumpUntil([&] {
      status = xclip.waitForExit(std::chrono::milliseconds(10));
      return status.has_value();
    }));
    return xclip.stdoutText();
  }
};

TEST_F(WindowsCredentialsClipboardTest,
       APasswordIsWipedThirtySecondsLaterEvenAfterTheDialogClosed) {
  program({credentialOf("win-1", "winadmin", "S3cret!")});
  readStoredList();
  open();
  press("windows-generated-card-password-copy");
  EXPECT_EQ(snackbar(), "Password copied to clipboard (clears in 30s)");
  EXPECT_EQ(clipboardText(), "S3cret!");
  // The dialog is closed before the clock moves, so the wipe must outlive the dialog.
  root().cancelAllDialogs();
  settle();
  // At 29 s on the fake clock the password is still there; one more second, 30 s in all, empties
  // the clipboard.
  clock_.advance(std::chrono::seconds(29));
  EXPECT_EQ(clipboardText(), "S3cret!");
  clock_.advance(std::chrono::seconds(1));
  EXPECT_EQ(clipboardText(), "");
}

TEST_F(WindowsCredentialsClipboardTest, AUserNameStaysAndALaterCopyIsNotWiped) {
  program({credentialOf("win-1", "winadmin", "S3cret!")});
  readStoredList();
  open();
  press("windows-generated-card-username-copy");
  EXPECT_EQ(snackbar(), "Username copied to clipboard");
  EXPECT_EQ(clipboardText(), "winadmin");
  // Thirty-one seconds after a user-name copy it is still there, because only password copies are
  // wiped.
  clock_.advance(std::chrono::seconds(31));
  EXPECT_EQ(clipboardText(), "winadmin");

  // Password copied at 0 s, user name at 10 s, check at 35 s: the password's wipe came due at 30 s
  // but left the clipboard alone, since by then it held the user name.
  press("windows-generated-card-password-copy");
  clock_.advance(std::chrono::seconds(10));
  press("windows-generated-card-username-copy");
  clock_.advance(std::chrono::seconds(25));
  EXPECT_EQ(clipboardText(), "winadmin") << "the clipboard no longer held the password";
}

}  // namespace
}  // namespace torvane::app::features::windows_credentials_dialog
