// Pictures, for people to look at, of the tabs whose subject went away: the overview of a VM its
// project's list no longer holds, an SFTP tab whose tunnel was closed, and the question a
// disconnect asks before it leaves an SSHFS mount on a dead tunnel, each in the light and the dark
// theme, in English and in Spanish. The tests check that each picture was written.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/src/services/app_stylesheet.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "platform/ui/theme_controller.h"
#include "tests/ui/screenshots/window_capture.h"
#include "tests/ui/workspace/overview_test_support.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// One theme and language pair; suffix ends the file name of every picture taken in it.
struct Look {
  ui::ThemeMode mode;
  bool spanish;
  const char* suffix;
};

// Every pair of the two themes and the two languages, so each test writes four pictures.
constexpr Look kLooks[] = {{ui::ThemeMode::light, false, "light-en"},
                           {ui::ThemeMode::dark, false, "dark-en"},
                           {ui::ThemeMode::light, true, "light-es"},
                           {ui::ThemeMode::dark, true, "dark-es"}};

class LostStateScreenshots : public OverviewTest {
 protected:
  // The toplevel of the root widget is resized to 1280×900 on every call, so all pictures come out
  // the same size.
  Gtk::Window& window() {
    auto* window = dynamic_cast<Gtk::Window*>(root().get_toplevel());
    EXPECT_NE(window, nullptr);
    window->resize(1280, 900);
    return *window;
  }

  bool write(Gtk::Window& window, const std::string& name, const Look& look) {
    // Thirty settle rounds give layout and pending redraws time to finish before the window is
    // captured.
    for (int i = 0; i < 30; ++i) settle();
    // The file is TORVANE_SCREENSHOT_DIR/<name>-<suffix>.png, for example
    // overview-vanished-dark-es.png. The result of writeWindowPng is what the tests check.
    return accounts::writeWindowPng(window, std::filesystem::path(TORVANE_SCREENSHOT_DIR) /
                                                (name + "-" + look.suffix + ".png"));
  }

  void closeAll() {
    // Closes every open session so the next look starts with no tabs left over from this one.
    for (const auto& session : value().sessions) workspace().close(session.id);
    settle();
  }
};

TEST_F(LostStateScreenshots, TheOverviewOfAVanishedVm) {
  Gtk::Window& shown = window();
  for (const Look& look : kLooks) {
    // A new controller for each look applies look.mode with a fixed colour scheme. It lives only
    // until this pass of the loop ends.
    ui::ThemeController theme(services::appStylesheet(),
                              std::make_unique<ui::FixedColourSchemeSource>(), look.mode);
    useSpanish(look.spanish);
    // The overview opens while the project's list still holds the VM. The list is then replaced
    // with one that holds only web-2, which leaves the open tab's VM gone.
    listProjectA({detailedVm().instance});
    openOverview();
    listProjectA({vm("web-2").instance});
    EXPECT_TRUE(write(shown, "overview-vanished", look)) << look.suffix;
    closeAll();
  }
}

TEST_F(LostStateScreenshots, AnSftpTabWhoseTunnelClosed) {
  Gtk::Window& shown = window();
  for (const Look& look : kLooks) {
    ui::ThemeController theme(services::appStylesheet(),
                              std::make_unique<ui::FixedColourSchemeSource>(), look.mode);
    useSpanish(look.spanish);
    // Each look starts the fake core afresh, so replies queued for one look are not used up by the
    // next.
    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    // The tunnel's local port is 40022.
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    // One directory and one file give the dual view something to show.
    core().replyValue(
        testing::op("sftpListDir"),
        wire::makeList<RemoteFileEntry>({{"logs", "/home/jane/logs", true, 4096},
                                         {"notes.txt", "/home/jane/notes.txt", false, 1843}}));
    core().replyUnit(testing::op("stopConnection"));
    workspace().openSftp(vm("web-1"));
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-dual-view") != nullptr; }));
    // The disconnect runs on its own task instead of being awaited here. The tunnel is keyed by
    // project, zone, name and remote port 22.
    async::spawn(tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22), "picture disconnect");
    // The wait is for the bar to be visible, not only to exist.
    ASSERT_TRUE(pumpUntil([&] {
      Gtk::Widget* bar = byName("sftp-tunnel-closed");
      return bar != nullptr && bar->is_visible();
    }));
    EXPECT_TRUE(write(shown, "sftp-tunnel-closed", look)) << look.suffix;
    closeAll();
  }
}

// The tabs whose tunnel did not open say why, as its entry does: an SSH tab's failure page, an
// SFTP tab's failed Reconnect and the overview's card of a port nothing listens on.
TEST_F(LostStateScreenshots, TabsWhoseTunnelDidNotOpenSayWhy) {
  Gtk::Window& shown = window();
  for (const Look& look : kLooks) {
    ui::ThemeController theme(services::appStylesheet(),
                              std::make_unique<ui::FixedColourSchemeSource>(), look.mode);
    useSpanish(look.spanish);
    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("authorizeSshKey"), std::string("jane"));
    // A failure carrying a kind and the CLI's text, which the tab's failure page reports.
    core().replyTunnelFailure(testing::op("startConnection"), "instance_not_running",
                              "VM web-1 is TERMINATED, not RUNNING\nERROR: "
                              "(gcloud.compute.start-iap-tunnel) Error while connecting [4003: "
                              "'failed to connect to backend'].");
    core().replyUnit(testing::op("stopConnection"));
    workspace().openSsh(vm("web-1"));
    // The phrase is the tab's own English one in every language.
    ASSERT_TRUE(pumpUntil([&] {
      return byName("ssh-error-text") != nullptr &&
             textOf("ssh-error-text").find("Tunnel could not be established: ") !=
                 std::string::npos;
    }));
    EXPECT_TRUE(write(shown, "ssh-tab-tunnel-failed", look)) << look.suffix;
    closeAll();

    core().reset();
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(
        testing::op("sftpListDir"),
        wire::makeList<RemoteFileEntry>({{"notes.txt", "/home/jane/notes.txt", false, 1843}}));
    core().replyUnit(testing::op("stopConnection"));
    workspace().openSftp(vm("web-1"));
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-dual-view") != nullptr; }));
    async::spawn(tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22), "picture disconnect");
    ASSERT_TRUE(pumpUntil([&] {
      Gtk::Widget* bar = byName("sftp-tunnel-closed");
      return bar != nullptr && bar->is_visible();
    }));
    // The earlier startConnection reply is dropped so the Reconnect press gets this failure
    // instead of a port.
    core().clearReplies(testing::op("startConnection"));
    core().replyTunnelFailure(testing::op("startConnection"), "firewall_blocked",
                              "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting "
                              "[4003: 'failed to connect to backend'].");
    press("sftp-reconnect");
    // Reconnect becomes sensitive again only once the attempt has ended, here in failure.
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-reconnect")->is_sensitive(); }));
    settle();
    EXPECT_TRUE(write(shown, "sftp-reconnect-failed", look)) << look.suffix;
    closeAll();
  }
}

TEST_F(LostStateScreenshots, ADisconnectThatWouldLeaveAMountOnADeadTunnel) {
  Gtk::Window& shown = window();
  for (const Look& look : kLooks) {
    ui::ThemeController theme(services::appStylesheet(),
                              std::make_unique<ui::FixedColourSchemeSource>(), look.mode);
    useSpanish(look.spanish);
    core().reset();
    // The mount provider is invalidated and read again so it picks up the programmed mount. The
    // wait is for exactly one active mount.
    programMountOfWeb(core(), "/home/jane/gcp-mounts/web-log", "jane");
    container().invalidate(state::sshfsMountProvider);
    container().read(state::sshfsMountProvider);
    ASSERT_TRUE(pumpUntil(
        [&] { return container().read(state::sshfsMountProvider).activeMounts.size() == 1; }));
    openOverview();
    // A connected SSH tunnel on port 22 of web is the tunnel the mount rests on.
    setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)}});
    // Closing that tunnel from its health card brings up the dialog, because a mount still uses
    // it.
    press("health-close-proj-a:zone-a:web:22");
    ASSERT_TRUE(pumpUntil([&] { return byName("disconnect-mounts-dialog") != nullptr; }));
    EXPECT_TRUE(write(shown, "disconnect-with-mount", look)) << look.suffix;
    // The dialog is cancelled before closing the tabs, so it does not carry over into the next
    // look's picture.
    root().cancelAllDialogs();
    closeAll();
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
