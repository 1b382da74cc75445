// Where the keyboard goes when a tab opens from the dashboard: a user who has just signed in has
// it on the title bar's Logout; once an SSH tab connects it is in that tab, so Enter cannot log
// out.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "app/src/state/workspace/workspace_provider.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::testing {
namespace {

TEST_F(DashboardTest, AnSshTabThatConnectsTakesTheKeyboardFromLogout) {
  showSignedIn({"a@x.com"});
  Gtk::Widget* logout = byName("action-logout");
  ASSERT_NE(logout, nullptr);
  ui::testing::giveKeyboardFocus(*logout);
  logout->grab_focus();
  ASSERT_EQ(focusedName(), "action-logout");

  core().replyValue(op("getUsername"), std::string("jane"));
  core().hold(op("startConnection"));
  core().replyUnit(op("stopConnection"));
  // As the instance menu's SSH, chosen with the pointer, does: the keyboard stays where it was.
  const std::string id = container().notifier(workspaceProvider).openSsh(instanceNamed("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(op("startConnection")) == 1; }));
  settle();
  EXPECT_EQ(focusedName(), "ssh-cancel") << "the connecting page's Cancel has it";
  Gtk::Widget* workspace = byName("workspace-panel");
  ASSERT_NE(workspace, nullptr);
  EXPECT_TRUE(focused() && focused()->is_ancestor(*workspace));

  core().releaseOne(op("startConnection"));
  container().notifier(workspaceProvider).close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::testing

namespace torvane::app::testing {
namespace {

// F6 takes the keyboard from the workspace to the tree's side and back to where it was, as in
// GNOME programs with panes; the keys are the window's, so a terminal in the tab does not keep
// them.
TEST_F(DashboardTest, F6MovesTheKeyboardBetweenTheTreeAndTheWorkspace) {
  showSignedIn({"a@x.com"});
  container().notifier(workspaceProvider).openOverview(instanceNamed("web-1"));
  settle();
  Gtk::Widget* workspace = byName("workspace-panel");
  Gtk::Widget* tree = byName("resource-tree");
  Gtk::Widget* start = byName("overview-test-iap");
  ASSERT_TRUE(workspace && tree && start);
  ui::testing::giveKeyboardFocus(*start);
  start->grab_focus();
  ASSERT_EQ(focused(), start);
  ui::testing::pressKey(*start, GDK_KEY_F6);
  ASSERT_TRUE(focused() && focused()->is_ancestor(*tree)) << focusedName();
  ui::testing::pressKey(*tree, GDK_KEY_F6, GDK_SHIFT_MASK);
  EXPECT_EQ(focusedName(), "overview-test-iap") << "back where it was";
  ui::testing::pressKey(*tree, GDK_KEY_F6);
  EXPECT_TRUE(focused() && focused()->is_ancestor(*tree)) << focusedName();
}

}  // namespace
}  // namespace torvane::app::testing
