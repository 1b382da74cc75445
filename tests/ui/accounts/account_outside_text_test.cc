// The CLI's account e-mails, and the user names made from them, on every screen that shows them:
// each screen is walked as the user goes, and what it draws shows escaped what the text would hide
// or reorder, while what the native core is sent keeps the text as it came.
#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/src/features/resource_tree/resource_tree.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/history/favorites_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/ui/dashboard/dashboard_fixture.h"
#include "torvane/schema/codec.h"

namespace torvane::app::features::accounts {
namespace {

using torvane::testing::HostileText;
using torvane::testing::unseenIn;

// A second account listed alongside the hostile one, so screens that list several accounts get
// both an active row and another row.
const std::string kOther = "bob@x.com";

// What one place of a screen draws, and what it should draw; or, `sent`, what a call sent.
struct Drawn {
  // where names the place in failure messages, text is what was read, and expected is what text
  // must equal.
  std::string where;
  std::string text;
  std::string expected;
  // Set for arguments sent to the native core. These keep the raw text, so the hidden-character
  // check is skipped for them.
  bool sent = false;
};

// Declared ahead so that AccountScreen's walk can take the fixture before the fixture is defined.
class AccountOutsideText;

// One parameter row: a screen name for listings, and the walk that returns everything to compare.
struct AccountScreen {
  const char* screen;
  // Shows the screen with `email` as the CLI lists it, acts as the user does and reads back what
  // is drawn; `shown` is how the e-mail must look.
  std::function<std::vector<Drawn>(AccountOutsideText&, const std::string& email,
                                   const std::string& shown)>
      walk;
};

// Names the parameter by its screen in test listings.
void PrintTo(const AccountScreen& screen, std::ostream* out) {
  *out << screen.screen;
}

// Parameterised over every screen crossed with every hostile text. The using-declarations make the
// fixture's helpers public so the free walk functions can call them.
class AccountOutsideText
    : public dashboard::DashboardTest,
      public ::testing::WithParamInterface<std::tuple<AccountScreen, HostileText>> {
 public:
  using dashboard::DashboardTest::byName;
  using dashboard::DashboardTest::container;
  using dashboard::DashboardTest::context;
  using dashboard::DashboardTest::core;
  using dashboard::DashboardTest::press;
  using dashboard::DashboardTest::pumpUntil;
  using dashboard::DashboardTest::settle;
  using dashboard::DashboardTest::show;
  using dashboard::DashboardTest::showSignedIn;
  using dashboard::DashboardTest::storage;
  using dashboard::DashboardTest::textOf;
  using dashboard::DashboardTest::waitFor;

  // The drawn text of the first label within the widget of that name.
  std::string labelWithin(const std::string& name) {
    Gtk::Widget* holder = byName(name);
    // Returns a marker instead of empty text, so a missing widget fails the comparison visibly and
    // by name.
    if (holder == nullptr) return "<absent " + name + ">";
    Gtk::Widget* label = ui::findFirst(
        *holder, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; });
    return label ? ui::textOf(*label) : "<no label in " + name + ">";
  }

  std::string snackbarDrawn() {
    // If the snackbar never appears this fails, but the text is still read.
    EXPECT_TRUE(waitFor("snackbar-text"));
    return textOf("snackbar-text");
  }

  // Opens the account dialog from the title bar, as the user does.
  void openAccountDialog(const std::string& email) {
    // The title bar's account action opens the dialog. The wait then needs the row for email and
    // the account holder out of loading.
    press("action-account");
    ASSERT_TRUE(waitFor("account-row-" + email));
    ASSERT_TRUE(pumpUntil([&] { return !container().read(state::accountProvider).isLoading; }));
    settle();
  }

  // Presses `button`, which removes `email` from the CLI, and adds to `drawn` the snackbar that
  // reports it and the account the CLI is told to remove.
  std::vector<Drawn> removedBy(const std::string& button, const std::string& snackbar,
                               const std::string& email, std::vector<Drawn> drawn) {
    // The reply is queued before the press so the removal completes and the snackbar appears.
    core().replyUnit(testing::op("removeGcloudAccount"));
    press(button);
    drawn.push_back({"the snackbar", snackbarDrawn(), snackbar});
    // Marked as sent: the CLI must get the raw e-mail, not its escaped form.
    drawn.push_back({"what is removed", sentText("removeGcloudAccount", 0), email, true});
    return drawn;
  }

  // The text argument at `at` of the first call of `operation`, every argument before it a text.
  std::string sentText(const char* operation, int at) {
    // Reads the arguments of call 0. Texts are read in order and only the last one is kept, so at
    // = 3 reads four texts and returns the fourth.
    const torvane::testing::Bytes bytes = core().callArguments(testing::op(operation), 0);
    wire::WireReader reader(bytes.data(), bytes.size());
    std::string text;
    for (int i = 0; i <= at; ++i) text = wire::readValue(reader, wire::Tag<std::string>{});
    return text;
  }

  // The text the tree's cell draws for the row of that key.
  std::string treeRowDrawn(const std::string& key) {
    // A marker comes back if no tree is shown under that name.
    auto* view = dynamic_cast<resource_tree::InstanceTreeView*>(byName("instance-tree-view"));
    if (view == nullptr) return "<no tree>";
    const std::optional<Gtk::TreePath> path = view->pathOf(key);
    if (!path) return "<no row " + key + ">";
    Gtk::TreeViewColumn* column = view->get_column(0);
    // Runs the column's data functions for that row so its text renderer holds the row's text. The
    // first text renderer's text is then returned.
    column->cell_set_cell_data(view->get_model(), view->get_model()->get_iter(*path), false, false);
    for (Gtk::CellRenderer* cell : column->get_cells()) {
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        return text->property_text().get_value();
      }
    }
    return "<no text cell>";
  }

  // Owns the tree built by the tree walk, so the tree stays shown after the walk returns while
  // values are compared.
  std::unique_ptr<resource_tree::ResourceTree> tree_;
};

std::vector<Drawn> titleBarChip(AccountOutsideText& t, const std::string& email,
                                const std::string& shown) {
  // Listed first, the hostile e-mail is the active account that the chip shows.
  t.showSignedIn({email, kOther});
  Gtk::Widget* chip = t.byName("action-account");
  // Both the visible chip text and its accessible description must show the escaped e-mail.
  return {{"the chip", t.textOf("account-chip-email"), shown},
          {"the chip's description",
           chip ? std::string(chip->get_accessible()->get_description()) : "<no chip>", shown}};
}

std::vector<Drawn> accountDialogRow(AccountOutsideText& t, const std::string& email,
                                    const std::string& shown) {
  t.showSignedIn({email, kOther});
  t.openAccountDialog(email);
  return {{"the active row", t.labelWithin("account-row-" + email), shown}};
}

std::vector<Drawn> switchingAccount(AccountOutsideText& t, const std::string& email,
                                    const std::string& shown) {
  // Listed second, the hostile e-mail is another row with a switch button.
  t.showSignedIn({kOther, email});
  t.openAccountDialog(email);
  std::vector<Drawn> drawn{{"the other row", t.labelWithin("account-row-" + email), shown}};
  t.core().replyUnit(testing::op("switchGcloudAccount"));
  t.press("switch-" + email);
  // The snackbar must show the e-mail escaped, while the switch call carries it raw.
  drawn.push_back({"the snackbar", t.snackbarDrawn(), "Switched to " + shown});
  drawn.push_back({"what is switched to", t.sentText("switchGcloudAccount", 0), email, true});
  return drawn;
}

std::vector<Drawn> removingAccount(AccountOutsideText& t, const std::string& email,
                                   const std::string& shown) {
  t.showSignedIn({kOther, email});
  t.openAccountDialog(email);
  // Removing asks for confirmation first, and the confirmation text is read before confirming.
  t.press("remove-" + email);
  EXPECT_TRUE(t.waitFor("remove-account-dialog"));
  std::vector<Drawn> drawn{
      {"the confirmation", t.textOf("dialog-text"), "Revoke credentials for " + shown + "?"}};
  return t.removedBy("dialog-confirm", "Account " + shown + " removed", email, std::move(drawn));
}

std::vector<Drawn> loggingOut(AccountOutsideText& t, const std::string& email,
                              const std::string& shown) {
  t.showSignedIn({email, kOther});
  // Logout opens its own dialog naming the active account. The logout-this button both shows the
  // name and performs the removal.
  t.press("action-logout");
  EXPECT_TRUE(t.waitFor("logout-dialog"));
  std::vector<Drawn> drawn{
      {"the active account", t.textOf("logout-active-account"), "Active: " + shown},
      {"the button", t.textOf("logout-this"), "Logout " + shown}};
  return t.removedBy("logout-this", "Logged out " + shown + ".", email, std::move(drawn));
}

std::vector<Drawn> treeAccountGroup(AccountOutsideText& t, const std::string& email,
                                    const std::string& shown) {
  // The holders' first loads end before the test writes their values.
  t.container().read(state::multiProjectProvider);
  t.container().read(state::favoritesProvider);
  t.settle();
  // Maps proj-a to the hostile e-mail and proj-b to kOther, giving each account its own group in
  // the tree.
  torvane::testing::awaitFuture(
      t.storage().saveAccountProjects({{email, {"proj-a"}}, {kOther, {"proj-b"}}}))
      .value();
  // Only activeAccount is set, which marks the hostile e-mail as the active account.
  state::AccountState accounts;
  accounts.activeAccount = email;
  t.container().notifier(state::accountProvider).setState(accounts);
  state::MultiProjectState projects;
  for (const char* projectId : {"proj-a", "proj-b"}) {
    GcpInstance vm;
    vm.name = "web-1";
    vm.zone = "zone-a";
    vm.status = "RUNNING";
    projects.selectedProjectIds.push_back(projectId);
    // with returns a new map, so it is assigned back on each pass. Both projects get one running
    // VM named web-1.
    projects.projectStates =
        projects.projectStates.with(projectId, state::ProjectLoadState::loaded({vm}));
  }
  t.container().notifier(state::multiProjectProvider).setState(std::move(projects));
  t.settle();
  // The tree is built after the state is written, so its first draw already reflects both
  // projects.
  t.tree_ = std::make_unique<resource_tree::ResourceTree>(t.context());
  t.show(*t.tree_);
  t.settle();
  const std::string drawn = t.treeRowDrawn("account:" + email);
  // The active account's group ends with its pill.
  return {{"the account's group", drawn.substr(0, drawn.find("  ")), shown}};
}

std::vector<Drawn> sshTabRefusingTheName(AccountOutsideText& t, const std::string& email,
                                         const std::string& shown) {
  t.showSignedIn({email});
  // The native core's name for the account holds a blank, which ssh would split at.
  t.core().replyValue(testing::op("getUsername"), "ada " + email);
  t.core().replyValue(testing::op("startConnection"), uint16_t{40022});
  t.core().replyUnit(testing::op("stopConnection"));
  // Opens the tab through the workspace holder rather than with a click. The loop is then pumped
  // until the error names the user name.
  t.container().notifier(state::workspaceProvider).openSsh(dashboard::instanceNamed("web-1"));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.textOf("ssh-error-text").find("The user name") != std::string::npos; }));
  return {{"the refusal", t.textOf("ssh-error-text"),
           "Could not open the SSH session: The user name \"ada " + shown + "\" holds a blank"}};
}

std::vector<Drawn> windowsPassword(AccountOutsideText& t, const std::string& email,
                                   const std::string& shown) {
  t.showSignedIn({email});
  t.core().replyValue(testing::op("getAllWindowsCredentials"),
                      wire::makeList<WindowsCredential>({}));
  // The dialog gets its e-mail from the core, and its credential list starts empty.
  t.core().replyValue(testing::op("getGcloudAccountEmail"), email);
  async::spawn(windows_credentials_dialog::showWindowsCredentialsDialog(
      t.context(), {"proj-a", "zone-a", "win-1"}));
  EXPECT_TRUE(t.pumpUntil([&] { return t.textOf("windows-email") != ""; }));
  // The user name is the e-mail's part before the "@".
  const std::string userName = email.substr(0, email.rfind('@'));
  const std::string userNameShown = shown.substr(0, shown.rfind('@'));
  std::vector<Drawn> drawn{{"the e-mail field", t.textOf("windows-email"), shown},
                           {"the user name field", t.textOf("windows-username"), userNameShown}};
  WindowsCredential made;
  made.username = userName;
  made.password = "N3w-Pa55";
  made.instanceName = "win-1";
  made.projectId = "proj-a";
  made.zone = "zone-a";
  // The generated credential and the next list are queued before the press, so generating
  // completes and the card appears.
  t.core().replyValue(testing::op("generateWindowsPassword"), made);
  t.core().replyValue(testing::op("getAllWindowsCredentials"),
                      wire::makeList<WindowsCredential>({made}));
  t.press("windows-generate");
  EXPECT_TRUE(t.waitFor("windows-generated-card-username"));
  // Arguments 3 and 4 of generateWindowsPassword must be the raw user name and e-mail. sentText
  // reads through the texts before them.
  drawn.push_back({"the user name sent", t.sentText("generateWindowsPassword", 3), userName, true});
  drawn.push_back({"the e-mail sent", t.sentText("generateWindowsPassword", 4), email, true});
  drawn.push_back(
      {"the generated credential", t.textOf("windows-generated-card-username"), userNameShown});
  return drawn;
}

std::vector<Drawn> sshfsMount(AccountOutsideText& t, const std::string& email,
                              const std::string& shown) {
  t.showSignedIn({email});
  SshfsStatus sshfs;
  sshfs.available = true;
  // SSHFS is reported as available, so the mount dialog offers its form.
  sshfs.extraFlag = true;
  t.core().replyValue(testing::op("getSshfsStatus"), sshfs);
  t.core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>({}));
  // The core's user name is the raw e-mail, which the user name field must show escaped.
  t.core().replyValue(testing::op("getUsername"), email);
  t.core().replyValue(testing::op("getDefaultSshfsMountPoint"), std::string("/home/tester/m"));
  // The holder reads the status and the mounts before the dialog opens, as the dashboard does.
  t.container().read(state::sshfsMountProvider);
  t.settle();
  // The dialog is spawned as a task for local port 40022, and the loop is pumped until the user
  // name field is filled.
  async::spawn(
      sshfs_mount_dialog::showSshfsMountDialog(t.context(), {"proj-a", "zone-a", "web-1"}, 40022));
  EXPECT_TRUE(t.pumpUntil([&] { return t.textOf("sshfs-username") != ""; }));
  return {{"the user name field", t.textOf("sshfs-username"), shown}};
}

const std::vector<AccountScreen>& accountScreens() {
  // Built once. Each entry becomes one parameter of the suite, paired with every hostile text.
  static const std::vector<AccountScreen> table{
      {"TitleBarChip", titleBarChip},
      {"AccountDialogRow", accountDialogRow},
      {"SwitchingAccount", switchingAccount},
      {"RemovingAccount", removingAccount},
      {"LoggingOut", loggingOut},
      {"TreeAccountGroup", treeAccountGroup},
      {"SshTabRefusingTheName", sshTabRefusingTheName},
      {"WindowsPassword", windowsPassword},
      {"SshfsMount", sshfsMount},
  };
  return table;
}

TEST_P(AccountOutsideText, IsDrawnEscapedAndSentAsItCame) {
  const auto& [screen, hostile] = GetParam();
  // Inside the name: the fields trim what ends it.
  const std::string email = "ad" + hostile.raw + "a@x.com";
  const std::string shown = "ad" + hostile.shown + "a@x.com";
  for (const Drawn& drawn : screen.walk(*this, email, shown)) {
    EXPECT_EQ(drawn.text, drawn.expected) << drawn.where;
    // Sent values keep the raw text and may hold hidden characters, so only drawn values are
    // checked for them.
    if (!drawn.sent) {
      // unseenIn must find nothing hidden or reordering in what is drawn.
      EXPECT_EQ(unseenIn(drawn.text), std::vector<std::string>{}) << drawn.where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    HostileSet, AccountOutsideText,
    ::testing::Combine(::testing::ValuesIn(accountScreens()),
                       ::testing::ValuesIn(torvane::testing::hostileTexts())),
    [](const ::testing::TestParamInfo<std::tuple<AccountScreen, HostileText>>& info) {
      // Each test name joins the screen name and the hostile text's name with an underscore, such
      // as TitleBarChip_ followed by the text's name.
      return std::string(std::get<0>(info.param).screen) + "_" +
             torvane::testing::hostileTextName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace torvane::app::features::accounts
