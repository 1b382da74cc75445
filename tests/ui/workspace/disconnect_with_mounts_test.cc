// A disconnect the user asks for, wherever it is pressed, of a tunnel that a live SSHFS mount goes
// through: the user is told what it ends and chooses to unmount first, to leave the mount, or to
// keep the tunnel.
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>

#include <functional>
#include <string>

#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "tests/ui/workspace/overview_test_support.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Tunnel key of web's port 22. The card buttons' widget names are built from it.
constexpr char kKey[] = "proj-a:zone-a:web:22";

class DisconnectWithMounts : public OverviewTest {
 protected:
  // web's port-22 tunnel on 40022, a live mount of web through it, and web's overview shown.
  void prepare() {
    // Runs once per place and choice, so the replies the previous round left are dropped before
    // new ones are programmed.
    core().reset();
    core().replyUnit(testing::op("stopConnection"));
    programMountOfWeb(core(), "/mnt/web", "ada");
    core().replyValue(testing::op("sshfsUnmount"), UnmountResult{true, std::nullopt, "/mnt/web"});
    // Invalidating and then reading makes the mount provider reload from the programmed reply. The
    // wait below ends once web's one mount is listed.
    container().invalidate(state::sshfsMountProvider);
    container().read(state::sshfsMountProvider);
    ASSERT_TRUE(pumpUntil(
        [&] { return container().read(state::sshfsMountProvider).activeMounts.size() == 1; }));
    setTable({{kKey, tunnelIn(state::TunnelStatus::connected)}});
    core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>({}));
  }
};

struct Place {
  const char* what;
  std::function<void()> disconnect;
};

struct Choice {
  const char* what;
  bool confirm;
  bool unmountFirst;
};

TEST_F(DisconnectWithMounts, SaysWhatItEndsAndDoesWhatTheUserChose) {
  const Place places[] = {
      {"the overview's tunnel card",
       [this] {
         press(std::string("health-close-") + kKey);
       }},
      {"the overview's Disconnect All",
       [this] {
         press("overview-disconnect-all");
       }},
      {"the tunnel manager's card",
       [this] {
         tunnel_manager::showTunnelManagerDialog(context());
         settle();
         press(std::string("disconnect-") + kKey);
       }},
      {"the tunnel manager's Disconnect All",
       [this] {
         tunnel_manager::showTunnelManagerDialog(context());
         settle();
         press("disconnect-all-button");
         // Disconnect All in the tunnel manager asks for its own confirmation first. The mounts
         // dialog comes after it.
         press("dialog-confirm");
       }},
  };
  const Choice choices[] = {
      {"kept", false, true},
      {"unmounted first", true, true},
      {"left on the dead tunnel", true, false},
  };
  // Opened once; each round reuses the overview.
  openOverview();
  for (const Place& place : places) {
    for (const Choice& choice : choices) {
      SCOPED_TRACE(std::string(place.what) + ", " + choice.what);
      prepare();
      // The unmount count is taken per round, because calls from earlier rounds stay counted.
      const int unmounts = core().callCount(testing::op("sshfsUnmount"));
      place.disconnect();
      ASSERT_TRUE(pumpUntil([&] { return shown("disconnect-mounts-dialog"); }));
      EXPECT_EQ(textOf("dialog-text"),
                "An SSHFS mount goes through this tunnel. Once it is closed, the mounted folder "
                "answers only errors until it is unmounted.");
      EXPECT_EQ(textOf("disconnect-mount-0"), "web: /var/log on /mnt/web");
      auto* unmountFirst = dynamic_cast<Gtk::CheckButton*>(byName("disconnect-unmount-first"));
      // Fixture for the RDP and VNC dialog tests. Each test starts with the overview open, the
      // core answering startConnection, and a fake keyring on the store's messenger that tests can
      // seed, inspect and make fail.
      ASSERT_NE(unmountFirst, nullptr);
      EXPECT_TRUE(unmountFirst->get_active()) << "unmounting first is the safe default";
      // clicked() unticks the default, the way a user would, for the choice that leaves the mount.
      if (!choice.unmountFirst) unmountFirst->clicked();
      press(choice.confirm ? "dialog-confirm" : "dialog-cancel");
      settle();
      if (choice.confirm) {
        ASSERT_TRUE(pumpUntil([&] { return !tunnels().state().find(kKey); }));
      } else {
        EXPECT_TRUE(tunnels().state().find(kKey)) << "the tunnel stays";
      }
      // Only confirming with the box ticked unmounts, and only once. Cancelling unmounts nothing,
      // even with the box ticked.
      EXPECT_EQ(core().callCount(testing::op("sshfsUnmount")) - unmounts,
                choice.confirm && choice.unmountFirst ? 1 : 0);
      // Clears any dialog still open before the next round's prepare().
      root().cancelAllDialogs();
      settle();
    }
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
