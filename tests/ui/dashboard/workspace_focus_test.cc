// Where the keyboard goes when a tab opens from the dashboard: a user who has just signed in has
// it on the title bar's Logout; once an SSH tab connects it is in that tab, so Enter cannot log
// out.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"
#include "tests/ui/workspace/fake_ssh.h"
#include "tests/ui/workspace/terminal_text.h"

namespace torvane::app::features::dashboard {
namespace {

TEST_F(DashboardTest, AnSshTabThatConnectsTakesTheKeyboardFromLogout) {
  showSignedIn({"a@x.com"});
  Gtk::Widget* logout = byName("action-logout");
  ASSERT_NE(logout, nullptr);
  ASSERT_TRUE(ui::testing::focusOn(*logout));
  ASSERT_EQ(focusedName(), "action-logout");

  core().replyValue(testing::op("getUsername"), std::string("jane"));
  core().hold(testing::op("startConnection"));
  core().replyUnit(testing::op("stopConnection"));
  // As the instance menu's SSH, chosen with the pointer, does: the keyboard stays where it was.
  const std::string id =
      container().notifier(state::workspaceProvider).openSsh(instanceNamed("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  settle();
  EXPECT_EQ(focusedName(), "ssh-cancel") << "the connecting page's Cancel has it";
  Gtk::Widget* workspace = byName("workspace-panel");
  ASSERT_NE(workspace, nullptr);
  EXPECT_TRUE(focused() && focused()->is_ancestor(*workspace));

  core().releaseOne(testing::op("startConnection"));
  container().notifier(state::workspaceProvider).close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::dashboard

namespace torvane::app::features::dashboard {
namespace {

// F6 takes the keyboard out of a running terminal to the tree, and Shift+F6 back into the
// terminal, as in GNOME programs with panes; the shell never sees the key.
TEST_F(DashboardTest, F6LeavesTheTerminalForTheTreeAndComesBack) {
  workspace::FakeSsh ssh;
  ssh.behave({{"chunks", {"242020"}}});  // "$  "
  core().replyValue(testing::op("getUsername"), std::string("jane"));
  core().replyValue(testing::op("startConnection"), uint16_t{40022});
  core().replyValue(testing::op("sftpListDir"), wire::makeList<RemoteFileEntry>());
  core().replyValue(testing::op("pinHostKey"), std::string("ssh-ed25519"));
  core().replyValue(testing::op("getPinnedHostKeys"), wire::makeList<HostKeyFingerprint>());
  core().replyUnit(testing::op("stopConnection"));
  showSignedIn({"a@x.com"});
  const std::string id =
      container().notifier(state::workspaceProvider).openSsh(instanceNamed("web-1"));
  workspace::SshTerminalTab* tab = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    tab = dynamic_cast<workspace::SshTerminalTab*>(ui::findFirst(
        *byName("workspace-panel"),
        [](Gtk::Widget& w) { return dynamic_cast<workspace::SshTerminalTab*>(&w) != nullptr; }));
    return tab && tab->controller() &&
           workspace::terminalText(tab->controller()->terminal()).find('$') != std::string::npos;
  }));
  GtkWidget* terminal = tab->controller()->terminal();
  Gtk::Widget* tree = byName("resource-tree");
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(ui::testing::focusOn(*Glib::wrap(terminal)));

  ui::testing::pressKey(*tree, GDK_KEY_F6);
  ASSERT_TRUE(focused() && focused()->is_ancestor(*tree)) << focusedName();
  ui::testing::pressKey(*tree, GDK_KEY_F6, GDK_SHIFT_MASK);
  EXPECT_TRUE(gtk_widget_has_focus(terminal)) << "back in the terminal: " << focusedName();
  settle();
  EXPECT_EQ(workspace::terminalText(terminal).find("^["), std::string::npos)
      << workspace::terminalText(terminal);
  container().notifier(state::workspaceProvider).close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::dashboard
