// The application root's close guard: the window closes at once without terminal or file tabs, and
// asks first with them; only "Close anyway" destroys it.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/src/state/workspace/workspace_provider.h"
#include "tests/ui/app_root/app_root_fixture.h"

namespace torvane::app {
namespace {

using CloseGuard = AppRootTest;

// With only an overview open there is no session to protect, so close destroys the window straight
// away and no Cancel button ever appears.
TEST_F(CloseGuard, OnlyOverviewsCloseAtOnce) {
  container.notifier(state::workspaceProvider).openOverview(vm("web"));
  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return destroyed() == 1; }));
  EXPECT_EQ(dialogButton("dialog-cancel"), nullptr);
}

// Two SSH sessions on one instance plus one SFTP session count as 3 in the dialog text. Cancel
// must leave the window alive and all three sessions open.
TEST_F(CloseGuard, LiveSessionsAreCountedAndCancelKeepsEverything) {
  auto& workspace = container.notifier(state::workspaceProvider);
  workspace.openSsh(vm("web"));
  workspace.openSsh(vm("web"));
  workspace.openSftp(vm("db"));
  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return dialogButton("dialog-cancel") != nullptr; }));
  EXPECT_NE(ui::findByText(app->root(), "You have 3 active sessions. Close anyway?"), nullptr);
  EXPECT_NE(ui::findByText(app->root(), "Close app?"), nullptr);
  static_cast<Gtk::Button*>(dialogButton("dialog-cancel"))->clicked();
  ui::testing::pumpPending();
  EXPECT_EQ(destroyed(), 0);
  EXPECT_EQ(container.read(state::workspaceProvider).sessions.size(), 3u);

  // A second close request asks again with a fresh dialog; its Confirm button is the only path
  // here that destroys the window.
  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return dialogButton("dialog-confirm") != nullptr; }));
  static_cast<Gtk::Button*>(dialogButton("dialog-confirm"))->clicked();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return destroyed() == 1; }));
  EXPECT_EQ(torvane::testing::fakeCore().callCount(87), 0) << "closing stops no tunnel";
}

}  // namespace
}  // namespace torvane::app
