// Wherever a choice may do harm (accept a host key that may be an attacker's, end a running
// shell, stop a VM, delete a snapshot, log out), the keyboard is on the safe choice when it
// shows, so that Enter, pressed as the user does, does the safe thing.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/src/features/dashboard/logout_flow.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_dialogs.h"
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"
#include "platform/ui/alive_token.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/fake_ssh.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Where a choice shows: how the user brings it on screen, the safe choice's widget name, what
// shows that the safe choice was taken (a button pressed by Enter clicks a moment later), and
// whether nothing harmful happened.
struct Place {
  const char* label;
  std::function<void()> open;
  const char* safe;
  std::function<bool()> taken;
  // Called after taken() has succeeded and the loop has settled, so it sees the state the safe
  // choice left behind.
  std::function<bool()> harmless;
};

// Fixture that answers every core call the places below can make, so each place reaches its choice
// without a missing reply. Giving the root keyboard focus lets the Enter presses sent to it
// arrive.
class DangerousChoices : public OverviewTest {
 protected:
  DangerousChoices() {
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("sftpListDir"), wire::makeList<RemoteFileEntry>());
    core().replyValue(testing::op("authorizeSshKey"), std::string("jane"));
    core().replyUnit(testing::op("stopConnection"));
    core().replyValue(testing::op("pinHostKey"), std::string("ssh-ed25519"));
    core().replyValue(testing::op("getPinnedHostKeys"),
                      wire::makeList<HostKeyFingerprint>({kPinned}));
    core().replyValue(testing::op("getOfferedHostKey"), kOffered);
    // forgetHostKeys has a reply so that a forget which did go through would complete. keyKept
    // checks that it was never called.
    core().replyValue(testing::op("forgetHostKeys"), uint32_t{1});
    ui::testing::giveKeyboardFocus(root());
  }

  bool isOpen(const std::string& id) { return panel().bodyOf(id) != nullptr; }
  // The page on screen, not only in the tab's stack of pages.
  bool showsChangedKey() {
    return pumpUntil([&] {
      Gtk::Widget* page = byName("host-key-changed");
      return page && page->get_mapped();
    });
  }

  void openSshOnAChangedKey() {
    // The fake ssh exits with 255, and the tab answers that with the changed-key page, which is
    // awaited below.
    ssh_.behave({{"exit", 255}});
    tab_ = workspace().openSsh(vm("web-1"));
    EXPECT_TRUE(showsChangedKey());
  }

  std::vector<Place> places() {
    // Builds a check that the named widget no longer exists. The lambda keeps the raw pointer, so
    // only string literals are passed to it.
    const auto gone = [this](const char* name) {
      return [this, name] {
        return !byName(name);
      };
    };
    const auto tabClosed = [this] {
      return !isOpen(tab_);
    };
    const auto keyKept = [this] {
      return core().callCount(testing::op("forgetHostKeys")) == 0;
    };
    return {
        {"the SSH tab's changed host key", [this] { openSshOnAChangedKey(); }, "host-key-close",
         tabClosed, keyKept},
        {"the SFTP tab's changed host key",
         [this] {
           // The fixture's empty-listing reply is cleared first, so the listing fails with the
           // host key error instead.
           core().clearReplies(testing::op("sftpListDir"));
           core().replyNativeError(
               testing::op("sftpListDir"),
               "Host key changed: web-1 offered another key than its pinned one");
           tab_ = workspace().openSftp(vm("web-1"));
           EXPECT_TRUE(showsChangedKey());
         },
         "host-key-close", tabClosed, keyKept},
        {"forgetting the old host key",
         [this] {
           openSshOnAChangedKey();
           press("host-key-forget");
           EXPECT_TRUE(byName("confirm-dialog"));
         },
         "dialog-cancel", gone("confirm-dialog"),
         [this, keyKept] {
           // Cancelling the forget confirmation must leave the changed-key page in place and the
           // pinned key untouched.
           return byName("host-key-changed") && keyKept();
         }},
        {"closing a tab whose shell runs",
         [this] {
           // An empty behaviour lets the fake shell connect, so the tab reaches the connected
           // phase and Ctrl+Shift+W has a live shell to ask about.
           ssh_.behave(nlohmann::json::object());
           tab_ = workspace().openSsh(vm("web-1"));
           EXPECT_TRUE(pumpUntil([&] {
             auto* tab = dynamic_cast<SshTerminalTab*>(panel().bodyOf(tab_));
             return tab && tab->controller() &&
                    tab->controller()->phase() == TerminalPhase::connected;
           }));
           // The tab is focused so that the shortcut sent to the root closes this tab.
           workspace().focus(tab_);
           settle();
           ui::testing::pressKey(root(), GDK_KEY_W, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
           settle();
           EXPECT_TRUE(byName("confirm-dialog"));
         },
         "dialog-cancel", gone("confirm-dialog"),
         [this] {
           return isOpen(tab_);
         }},
        {"stopping a VM from its overview",
         [this] {
           openOverview();
           press("overview-stop");
           EXPECT_TRUE(byName("overview-confirm-dialog"));
         },
         "overview-confirm-cancel", gone("overview-confirm-dialog"),
         [this] {
           return core().callCount(testing::op("stopInstance")) == 0 &&
                  core().callCount(testing::op("stopInstanceClientLib")) == 0;
         }},
        {"deleting a snapshot",
         [this] {
           async::spawn(snapshot_manager_dialog::confirmSnapshotDeletion(root(), "web-disk-1"),
                        "snapshot deletion");
           settle();
         },
         "dialog-cancel", gone("delete-snapshot-dialog"),
         [this] {
           return core().callCount(testing::op("deleteSnapshot")) == 0;
         }},
        {"logging out",
         [this] {
           async::spawn(dashboard::showLogoutDialog(context(), ui::aliveWhileExists(root())),
                        "log-out");
           settle();
         },
         "dialog-cancel", gone("logout-dialog"),
         [this] {
           return core().callCount(testing::op("gcloudLogout")) == 0;
         }},
    };
  }

  static inline const HostKeyFingerprint kPinned{"ED25519", "SHA256:pinnedpinnedpinned"};
  static inline const HostKeyFingerprint kOffered{"ED25519", "SHA256:offeredofferedoffer"};
  FakeSsh ssh_;
  // Id of the tab the last place opened. Each place that opens a tab overwrites it, and tabClosed
  // and the running-shell check read it.
  std::string tab_;
};

TEST_F(DangerousChoices, TheSafeChoiceHasTheFocusAndEnterTakesIt) {
  for (const Place& place : places()) {
    SCOPED_TRACE(place.label);
    place.open();
    settle();
    EXPECT_EQ(focusedName(), place.safe);
    // Enter goes to the root window, as a user's key press would, not to the button directly.
    ui::testing::pressKey(root(), GDK_KEY_Return);
    EXPECT_TRUE(pumpUntil(place.taken));
    settle();
    EXPECT_TRUE(place.harmless());
    // Cleanup between places: open dialogs are cancelled and every session is closed, so one
    // place's dialog or tab cannot satisfy the next place's checks.
    root().cancelAllDialogs();
    // The state is copied before closing, because closing sessions changes the list being
    // iterated.
    const state::WorkspaceState left = value();
    for (const state::WorkspaceSession& session : left.sessions) workspace().close(session.id);
    settle();
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
