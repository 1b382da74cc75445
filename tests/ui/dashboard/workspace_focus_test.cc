// Where the keyboard goes when a tab opens from the dashboard: a user who has just signed in has
// it on the title bar's Logout; once an SSH tab connects it is in that tab, so Enter cannot log
// out.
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
