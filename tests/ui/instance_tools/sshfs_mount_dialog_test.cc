// The SSHFS dialog against the fake native core: availability, the suggested values, the checks
// before a mount, the tunnel it mounts through, and the active mounts of every VM.
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/notebook.h>
#include <gtkmm/togglebutton.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/instance_tools/tool_dialog_test.h"

namespace torvane::app::features::sshfs_mount_dialog {
namespace {

// Builds an SshfsStatus. The second argument goes into extraFlag, which these tests use as whether
// FUSE can be used. The messages become the wire list that the warning shows one per label,
// sshfs-warning-line-0, -1 and so on. For example, status(true, false, {"a", "b"}) is still a
// status that blocks mounting, with two warning lines.
SshfsStatus status(bool available, bool fuseUsable, std::vector<std::string> messages = {}) {
  SshfsStatus s;
  s.available = available;
  s.extraFlag = fuseUsable;
  s.messages = wire::makeList(std::move(messages));
  return s;
}

// Builds a mount with a fixed remote path "/var/log", user "ada" and tunnel port 40022. The id
// joins "id-", the instance and the local path, so mountOf("db-1", "proj-b", "/mnt/db") has the id
// "id-db-1/mnt/db", which is what the file-manager request must carry. The zone defaults to the
// one open() uses, so only a mount given another zone belongs to a different VM of the same name.
SshfsMount mountOf(const std::string& instance, const std::string& project,
                   const std::string& localPath, const std::string& zone = "us-central1-a") {
  SshfsMount m;
  m.id = "id-" + instance + localPath;
  m.projectId = project;
  m.zone = zone;
  m.instanceName = instance;
  m.remotePath = "/var/log";
  m.localPath = localPath;
  m.username = "ada";
  m.tunnelPort = 40022;
  return m;
}

// Every dialog here is opened for the VM web-1 of proj-a in us-central1-a. The helpers below set
// the fake core's replies, open the dialog or a tunnel, and read the notebook of its two pages.
class SshfsMountDialogTest : public database_connection_panel::ToolDialogTest {
 protected:
  // SSHFS usable, these mounts listed, the account's login name and a mount point suggestion.
  void program(std::vector<SshfsMount> mounts = {}, SshfsStatus sshfs = status(true, true)) {
    // These replies are set before the dialog opens so its first requests find them. A test that
    // needs another value sets it after calling program, as the login-name cases do with
    // getUsername.
    answer("getSshfsStatus", sshfs);
    answer("refreshSshfsMountStatus", wire::makeList(std::move(mounts)));
    answer("getUsername", std::string("ada_lovelace"));
    answer("getDefaultSshfsMountPoint", std::string("/home/tester/gcp-mounts/web-1-home"));
  }

  void open(int port = 40022) {
    // The dialog's coroutine is spawned and not awaited, so the dialog stays open for the test to
    // drive. settle lets its first requests and their replies run. The port is the tunnel port the
    // dialog is given, and its default matches mountOf's tunnelPort.
    async::spawn(showSshfsMountDialog(context(), {"proj-a", "us-central1-a", "web-1"}, port));
    settle();
  }

  void openTunnel(const std::string& project, int localPort) {
    // The reply is set first, so the connect below gets localPort as the tunnel's local port.
    // Awaiting the connections notifier puts the tunnel in the table before any dialog opens. The
    // project argument lets a test make a tunnel for a same-named VM of another project.
    answer("startConnection", static_cast<uint16_t>(localPort));
    await(container()
              .notifier(state::activeConnectionsProvider)
              .connect({project, "us-central1-a", "web-1"}, 22));
  }

  bool sensitive(const std::string& name) {
    // A missing widget counts as not sensitive, so an EXPECT_FALSE on this passes both for a
    // disabled control and for one that is absent.
    Gtk::Widget* widget = byName(name);
    return widget != nullptr && widget->is_sensitive();
  }

  void showTab(int page) {
    // Page 0 is the Mount tab and page 1 is Active mounts. A failed ASSERT here returns only from
    // this helper, not from the test that called it.
    auto* tabs = dynamic_cast<Gtk::Notebook*>(byName("sshfs-tabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->set_current_page(page);
    settle();
  }
  int shownTab() { return dynamic_cast<Gtk::Notebook*>(byName("sshfs-tabs"))->get_current_page(); }
};

TEST_F(SshfsMountDialogTest, WithoutAStatusYetTheWarningShowsAndNothingCanBeUsed) {
  program();
  // Holding the status request keeps its reply back, so the dialog is checked in the state it has
  // before any status arrives.
  core().hold(nativeOp("getSshfsStatus"));
  open();
  ASSERT_NE(byName("sshfs-mount-dialog"), nullptr);
  EXPECT_EQ(textOf("sshfs-title"), "Mount Remote Filesystem");
  EXPECT_EQ(byName("sshfs-mount-dialog")->get_accessible()->get_name(), "Mount Remote Filesystem")
      << "screen readers name the dialog by its title";
  EXPECT_EQ(textOf("sshfs-subtitle"), "web-1");
  EXPECT_EQ(textOf("sshfs-warning-title"), "SSHFS Not Available");
  EXPECT_EQ(textOf("sshfs-warning-line-0"), "SSHFS is not available");
  // Every input and button of the Mount tab must be disabled until a status says SSHFS can be
  // used. The same list is checked again after the reply.
  for (const char* name : {"sshfs-username", "sshfs-remote-path", "sshfs-mount-point",
                           "sshfs-reset-mount-point", "sshfs-option-cache", "sshfs-mount"}) {
    EXPECT_FALSE(sensitive(name)) << name;
  }
  // Releasing the held request delivers program's status(true, true). That removes the warning and
  // enables every control in the list.
  core().releaseOne(nativeOp("getSshfsStatus"));
  settle();
  EXPECT_EQ(byName("sshfs-warning"), nullptr);
  for (const char* name : {"sshfs-username", "sshfs-remote-path", "sshfs-mount-point",
                           "sshfs-reset-mount-point", "sshfs-option-cache", "sshfs-mount"}) {
    EXPECT_TRUE(sensitive(name)) << name;
  }
}

TEST_F(SshfsMountDialogTest, TheWarningListsTheNativeCoresReasons) {
  // The tool is reported as available but FUSE is not usable, and that alone is enough to show the
  // warning with the core's own reasons and keep Mount disabled.
  program({}, status(true, false, {"/dev/fuse is missing", "fusermount3 is not installed"}));
  open();
  EXPECT_EQ(textOf("sshfs-warning-line-0"), "/dev/fuse is missing");
  EXPECT_EQ(textOf("sshfs-warning-line-1"), "fusermount3 is not installed");
  EXPECT_FALSE(sensitive("sshfs-mount"));
}

TEST_F(SshfsMountDialogTest, ABareStatusShowsOnlyTheHeading) {
  // A status with no messages shows only the heading. The default line "SSHFS is not available"
  // appears only while no status has arrived or the check failed.
  program({}, status(false, false));
  open();
  EXPECT_EQ(textOf("sshfs-warning-title"), "SSHFS Not Available");
  EXPECT_EQ(byName("sshfs-warning-line-0"), nullptr);
}

// A login-name case. fails makes getUsername answer with an error; loginName is the core's answer;
// shown is the text the username field must hold.
struct LoginNameCase {
  const char* what;
  bool fails;
  const char* loginName;
  const char* shown;
};

// The SSH and SFTP tabs log in with the native core's name for the account, which need not be the
// e-mail's local part (the VM's metadata makes "-" an "_", OS Login has names of its own).
TEST_F(SshfsMountDialogTest, TheUserNameIsTheOneTheSshTabLogsInWithAndTheMountPointTheNativeCores) {
  const std::vector<LoginNameCase> cases = {
      {"the native core's name, not the e-mail's", false, "bars_ui", "bars_ui"},
      {"the name OS Login gave the key", false, "bars_ui_example_com", "bars_ui_example_com"},
      {"no name", true, "", ""},
  };
  for (const LoginNameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case programs its replies again, because the case before it left its own answers and an
    // open dialog behind.
    program();
    answer("getGcloudAccountEmail", std::string("bars-ui@example.com"));
    if (c.fails) {
      answerError("getUsername", "not signed in");
    } else {
      answer("getUsername", std::string(c.loginName));
    }
    // The number of earlier suggestion requests is taken before opening, so sent(..., suggestions)
    // reads the request this opening made and not one from an earlier case.
    const int suggestions = calls("getDefaultSshfsMountPoint");
    open();
    EXPECT_EQ(textOf("sshfs-username"), c.shown);
    EXPECT_EQ(textOf("sshfs-remote-path"), "/home");
    EXPECT_EQ(textOf("sshfs-mount-point"), "/home/tester/gcp-mounts/web-1-home");
    // The suggestion is asked for the VM's name and the default remote path "/home".
    const auto [instance, path] =
        sent<std::string, std::string>("getDefaultSshfsMountPoint", suggestions);
    EXPECT_EQ(instance, "web-1");
    EXPECT_EQ(path, "/home");
    // Closing the dialog lets the next case open a new one, with its own requests.
    root().cancelAllDialogs();
    settle();
  }
}

TEST_F(SshfsMountDialogTest, EditingTheRemotePathReplacesATypedMountPointWithTheNewestSuggestion) {
  program();
  open();
  // A mount point typed by hand is still replaced once the remote path changes.
  entry("sshfs-mount-point").set_text("/mnt/mine");
  core().hold(nativeOp("getDefaultSshfsMountPoint"));
  // Two edits while the suggestion request is held make two requests, the older one for "/var/log"
  // and the newer one for "/srv".
  entry("sshfs-remote-path").set_text("/var/log");
  entry("sshfs-remote-path").set_text("/srv");
  settle();
  // The reply set just before each release is the one that request receives. The newest request is
  // answered first here.
  answer("getDefaultSshfsMountPoint", std::string("/m/srv"));
  core().releaseNewest(nativeOp("getDefaultSshfsMountPoint"));
  settle();
  EXPECT_EQ(textOf("sshfs-mount-point"), "/m/srv");
  answer("getDefaultSshfsMountPoint", std::string("/m/var-log"));
  // The older request is answered last. Its reply is dropped, so an answer for a path that has
  // since changed never overwrites the newer suggestion.
  core().releaseOne(nativeOp("getDefaultSshfsMountPoint"));
  settle();
  EXPECT_EQ(textOf("sshfs-mount-point"), "/m/srv") << "the older answer came last";
}

TEST_F(SshfsMountDialogTest, ResetToDefaultAsksForTheCurrentPath) {
  program();
  open();
  entry("sshfs-mount-point").set_text("/mnt/mine");
  // Reset requests the suggestion again for the current remote path ("/home") and replaces the
  // typed "/mnt/mine" with it.
  press("sshfs-reset-mount-point");
  EXPECT_EQ(textOf("sshfs-mount-point"), "/home/tester/gcp-mounts/web-1-home");
}

// One missing-value case. field is both the widget whose "-problem" label must show the message
// and the widget that must get the keyboard focus.
struct MissingCase {
  const char* username;
  const char* remotePath;
  const char* mountPoint;
  // The field that says it, under itself.
  const char* field;
  const char* message;
};

TEST_F(SshfsMountDialogTest, MissingValuesAreNamedOneAtATimeAndNothingIsSent) {
  // Whitespace alone counts as missing. In the first case all three fields are blank, yet only the
  // username is named, because the checks go in field order and stop at the first failure.
  const std::vector<MissingCase> cases = {
      {"   ", "", "", "sshfs-username", "Please enter a username"},
      {"ada", " ", "/m", "sshfs-remote-path", "Please enter a remote path"},
      {"ada", "/home", "\t", "sshfs-mount-point", "Please enter a local mount point"},
  };
  // Checks that only the expected field shows a problem and that no snackbar was used for it.
  const auto saidUnder = [this](const MissingCase& c) {
    for (const char* field : {"sshfs-username", "sshfs-remote-path", "sshfs-mount-point"}) {
      const std::string problem = std::string(field) + "-problem";
      if (field == std::string(c.field)) {
        EXPECT_EQ(textOf(problem), c.message);
      } else {
        EXPECT_EQ(byName(problem), nullptr) << "one message: " << problem;
      }
    }
    EXPECT_EQ(snackbar(), "");
  };
  program();
  open();
  for (const MissingCase& c : cases) {
    entry("sshfs-username").set_text(c.username);
    entry("sshfs-remote-path").set_text(c.remotePath);
    // Setting the remote path starts a suggestion that overwrites the mount point. The mount point
    // is therefore set only after settle, or the suggestion would replace the blank value.
    settle();
    // After the suggestion for the path, which replaces it.
    entry("sshfs-mount-point").set_text(c.mountPoint);
    press("sshfs-mount");
    saidUnder(c);
    EXPECT_EQ(focusedName(), c.field) << "the keyboard is back in the field to mend";
    // Pressing Enter in the mount-point field must run the same checks as the Mount button.
    entry("sshfs-mount-point").activate();
    SCOPED_TRACE("Enter in a field does what Mount does");
    saidUnder(c);
  }
  // No case reached the core. Neither a mount nor a tunnel was requested.
  EXPECT_EQ(calls("sshfsMount"), 0);
  EXPECT_EQ(calls("startConnection"), 0);
}

TEST_F(SshfsMountDialogTest, AMountGoesThroughTheVmsTunnelWithTheChosenOptions) {
  program();
  // A tunnel for this exact VM already exists on 40022 before the dialog opens.
  openTunnel("proj-a", 40022);
  open();
  auto* readOnly = dynamic_cast<Gtk::ToggleButton*>(byName("sshfs-option-read-only"));
  ASSERT_NE(readOnly, nullptr);
  readOnly->set_active(true);
  dynamic_cast<Gtk::ToggleButton*>(byName("sshfs-option-compression"))->set_active(false);
  answer("sshfsMount", MountResult{true, std::nullopt, std::nullopt, "/home/tester/m"});
  answer("refreshSshfsMountStatus",
         wire::makeList<SshfsMount>({mountOf("web-1", "proj-a", "/home/tester/m")}));
  // Spaces around the username are trimmed before it is sent, so the core receives "ada".
  entry("sshfs-username").set_text("  ada  ");
  press("sshfs-mount");
  // A successful mount switches the dialog to the Active mounts page.
  ASSERT_TRUE(pumpUntil([&] { return shownTab() == 1; }));

  const auto [project, zone, instance, user, remote, local, port, options] =
      sent<std::string, std::string, std::string, std::string, std::string, std::string, uint16_t,
           SshfsMountOptions>("sshfsMount");
  EXPECT_EQ(project, "proj-a");
  EXPECT_EQ(zone, "us-central1-a");
  EXPECT_EQ(instance, "web-1");
  EXPECT_EQ(user, "ada");
  EXPECT_EQ(remote, "/home");
  EXPECT_EQ(local, "/home/tester/gcp-mounts/web-1-home");
  EXPECT_EQ(port, 40022);
  // The expected options carry read-only on and compression off as toggled above. The other
  // members are what the dialog sends when left alone.
  EXPECT_EQ(options, (SshfsMountOptions{true, true, false, true, 15, false, true, std::nullopt,
                                        std::nullopt}));
  // The single connection is the one openTunnel made, so the mount reused the existing tunnel
  // instead of opening another.
  EXPECT_EQ(calls("startConnection"), 1) << "the connected tunnel is used";
  // The badge counts the list the dialog fetched again after mounting: one mount.
  EXPECT_EQ(textOf("sshfs-mount-badge"), "1");
  showTab(0);
  // The success message stays on the Mount tab, where the mount was asked for.
  EXPECT_EQ(textOf("sshfs-success-text"), "Mounted successfully: /home/tester/m");
}

// One tunnel case. newTunnelOpens says whether startConnection succeeds; sentPort is the port the
// mount must be sent through.
struct TunnelCase {
  const char* what;
  const char* tunnelProject;  // empty: no tunnel in the table
  bool newTunnelOpens;
  int sentPort;  // 0: no mount asked for
};

// Each case opens the dialog with port 40022, yet when Mount is pressed no tunnel for this VM is
// in the table. The dialog must look again and connect anew, not trust the port it was given.
TEST_F(SshfsMountDialogTest, MountChecksTheTunnelAgainAndOpensOneForThisVmWhenNeeded) {
  const std::vector<TunnelCase> cases = {
      {"the tunnel was closed", "", true, 40100},
      {"a same-named VM of another project", "proj-b", true, 40100},
      {"no tunnel can be opened", "", false, 0},
  };
  for (const TunnelCase& c : cases) {
    SCOPED_TRACE(c.what);
    program();
    // Dropping the connections state keeps the tunnel of an earlier case from being found.
    container().invalidate(state::activeConnectionsProvider);
    // An empty tunnelProject means no tunnel is opened. With "proj-b", a web-1 tunnel exists, but
    // for the wrong project, so it must not count.
    if (*c.tunnelProject != '\0') openTunnel(c.tunnelProject, 40050);
    const int mounts = calls("sshfsMount");
    const int connects = calls("startConnection");
    open(40022);
    if (c.newTunnelOpens) {
      answer("startConnection", uint16_t{40100});
    } else {
      // Any queued startConnection reply is cleared, so the tunnel failure is the answer this
      // request gets.
      core().clearReplies(nativeOp("startConnection"));
      core().replyTunnelFailure(nativeOp("startConnection"), "relay_unreachable", std::nullopt);
    }
    // The mount is answered with a failure, so each case ends after exactly one mount request.
    answer("sshfsMount", MountResult{false, std::nullopt, std::string("stop here"), "/m"});
    press("sshfs-mount");
    // Every case makes exactly one new connection attempt, whether it succeeds or not.
    ASSERT_TRUE(pumpUntil([&] { return calls("startConnection") == connects + 1; }));
    settle();
    if (c.sentPort != 0) {
      ASSERT_TRUE(pumpUntil([&] { return calls("sshfsMount") == mounts + 1; }));
      // Element 6 of the sent arguments is the port. It must be the new tunnel's 40100, not the
      // 40022 the dialog was opened with.
      EXPECT_EQ(std::get<6>(sent<std::string, std::string, std::string, std::string, std::string,
                                 std::string, uint16_t>("sshfsMount", mounts)),
                c.sentPort);
      // The info text is reworded with the port that was actually used.
      EXPECT_NE(textOf("sshfs-info-text").find("port 40100"), std::string::npos);
    } else {
      // When no tunnel can be made, the failure is shown in a snackbar, nothing is mounted, and
      // Mount is enabled again so the user can retry.
      EXPECT_EQ(snackbar(), "Failed to create SSH tunnel for SSHFS mount.");
      EXPECT_EQ(calls("sshfsMount"), mounts);
      EXPECT_TRUE(sensitive("sshfs-mount"));
    }
    root().cancelAllDialogs();
    settle();
  }
}

// A failed mount gets a plain sentence naming the remote path, with sshfs's own text under
// details. The dialog stays on the Mount tab and the button's label returns to "Mount".
TEST_F(SshfsMountDialogTest, AFailedMountStaysOnTheMountTabSaidInWordsWithSshfsOwnTextInDetails) {
  program();
  openTunnel("proj-a", 40022);
  open();
  answer("sshfsMount", MountResult{false, std::nullopt, std::string("Permission denied"), "/m"});
  press("sshfs-mount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-error") != nullptr; }));
  EXPECT_EQ(textOf("sshfs-error-text"), "sshfs could not mount /home.");
  EXPECT_EQ(textOf("sshfs-error-details-text"), "Permission denied");
  EXPECT_EQ(shownTab(), 0);
  EXPECT_EQ(textOf("sshfs-mount"), "Mount");
}

TEST_F(SshfsMountDialogTest, AFailedStatusCheckStaysShownUntilACheckSucceeds) {
  program({mountOf("db-1", "proj-b", "/mnt/db")});
  // answerFault makes the status request itself fail, which is different from a status that
  // reports SSHFS as unavailable.
  answerFault("getSshfsStatus", "probe crashed");
  open();
  // Mounts are still listed even after the status check has failed.
  ASSERT_EQ(calls("refreshSshfsMountStatus"), 1) << "the mounts were listed after the check";
  EXPECT_EQ(textOf("sshfs-status-failure"), "Failed to check SSHFS status: probe crashed");
  EXPECT_EQ(textOf("sshfs-warning-line-0"), "SSHFS is not available");
  // The failure appears only in the warning, not a second time in the error box.
  EXPECT_EQ(byName("sshfs-error"), nullptr) << "told once, in the warning";

  // The mounts change and are listed again; time passes.
  showTab(1);
  // The card is opened so its Unmount button can be pressed.
  dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"))->setExpanded(true);
  settle();
  answer("sshfsUnmount", UnmountResult{true, std::nullopt, "/mnt/db"});
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({}));
  press("sshfs-mount-card-0-unmount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-no-mounts") != nullptr; }));
  // An hour passes, and the failure is still shown. It ends only when a check succeeds, not when
  // time runs out or the mounts are refreshed.
  clock_.advance(std::chrono::hours(1));
  settle();
  EXPECT_EQ(textOf("sshfs-status-failure"), "Failed to check SSHFS status: probe crashed");

  // A check that fails again tells its own failure; one that succeeds ends the warning.
  answerFault("getSshfsStatus", "no fuse module");
  // A second failed check replaces the text with its own reason.
  press("sshfs-check-again");
  EXPECT_EQ(textOf("sshfs-status-failure"), "Failed to check SSHFS status: no fuse module");
  answer("getSshfsStatus", status(true, true));
  // A successful check removes both the failure line and the warning, and Mount is enabled again.
  press("sshfs-check-again");
  EXPECT_EQ(byName("sshfs-status-failure"), nullptr);
  EXPECT_EQ(byName("sshfs-warning"), nullptr);
  showTab(0);
  EXPECT_TRUE(sensitive("sshfs-mount"));
}

TEST_F(SshfsMountDialogTest, WithoutMountsTheActiveTabSaysHowToGetOne) {
  program();
  open();
  showTab(1);
  ASSERT_NE(byName("sshfs-no-mounts"), nullptr);
  EXPECT_NE(byText("No active mounts"), nullptr);
  EXPECT_NE(byText("Mount a remote directory to see it here"), nullptr);
  // With no mounts there is no badge at all, not one showing "0".
  EXPECT_EQ(byName("sshfs-mount-badge"), nullptr);
}

// One mounts case. unmountAll and thisInstance say whether the Unmount All button and the "This
// instance" heading should appear.
struct MountsCase {
  const char* what;
  std::vector<SshfsMount> mounts;
  bool unmountAll;
  bool thisInstance;
};

// Unmount All appears only with two or more mounts, whichever VMs they belong to. "This instance"
// requires the same name, project and zone. The last case has the same name and project but zone
// europe-west1-b, so it gets neither the heading nor the "current" mark.
TEST_F(SshfsMountDialogTest, UnmountAllAndThisInstanceFollowTheMountsOfEveryVm) {
  const std::vector<MountsCase> cases = {
      {"one mount of this VM", {mountOf("web-1", "proj-a", "/a")}, false, true},
      {"two of other VMs",
       {mountOf("db-1", "proj-a", "/a"), mountOf("web-1", "proj-b", "/b")},
       true,
       false},
      {"one of each",
       {mountOf("db-1", "proj-a", "/a"), mountOf("web-1", "proj-a", "/b")},
       true,
       true},
      {"one of a namesake in another zone",
       {mountOf("web-1", "proj-a", "/a", "europe-west1-b")},
       false,
       false},
  };
  for (const MountsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Invalidating the mounts state makes the dialog fetch this case's list instead of reusing the
    // last one.
    container().invalidate(state::sshfsMountProvider);
    program(c.mounts);
    open();
    showTab(1);
    // The holder starts over after the invalidation; its list arrives a few turns later.
    EXPECT_TRUE(
        pumpUntil([&] { return textOf("sshfs-mount-badge") == std::to_string(c.mounts.size()); }));
    EXPECT_EQ(byName("sshfs-unmount-all") != nullptr, c.unmountAll);
    if (c.unmountAll) {
      EXPECT_EQ(textOf("sshfs-mount-count"), std::to_string(c.mounts.size()) + " active mounts");
    }
    EXPECT_EQ(byName("sshfs-this-instance") != nullptr, c.thisInstance);
    if (c.thisInstance) {
      EXPECT_EQ(textOf("sshfs-this-instance"), "This instance (web-1)");
    }
    for (size_t i = 0; i < c.mounts.size(); ++i) {
      const std::string card = "sshfs-mount-card-" + std::to_string(i);
      EXPECT_EQ(textOf(card + "-title"), c.mounts[i].instanceName);
      EXPECT_EQ(textOf(card + "-subtitle"), "/var/log → " + c.mounts[i].localPath);
      // A card is marked current only when all three of name, project and zone match the VM the
      // dialog was opened for.
      const bool current = c.mounts[i].instanceName == "web-1" &&
                           c.mounts[i].projectId == "proj-a" && c.mounts[i].zone == "us-central1-a";
      EXPECT_EQ(byName(card + "-current") != nullptr, current);
    }
    root().cancelAllDialogs();
    settle();
  }
}

TEST_F(SshfsMountDialogTest, ACardOpensToItsDetailsAndActsOnItsOwnMount) {
  program({mountOf("db-1", "proj-b", "/mnt/db")});
  open();
  showTab(1);
  auto* card = dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"));
  ASSERT_NE(card, nullptr);
  // Cards start closed unless the mount is stale, as the stale-mount test below shows.
  EXPECT_FALSE(card->expanded()) << "closed at first";
  card->setExpanded(true);
  settle();
  EXPECT_EQ(textOf("sshfs-mount-card-0-project"), "proj-b");
  EXPECT_EQ(textOf("sshfs-mount-card-0-zone"), "us-central1-a");
  EXPECT_EQ(textOf("sshfs-mount-card-0-username"), "ada");
  EXPECT_EQ(textOf("sshfs-mount-card-0-remote-path"), "/var/log");
  EXPECT_EQ(textOf("sshfs-mount-card-0-local-mount"), "/mnt/db");
  EXPECT_EQ(textOf("sshfs-mount-card-0-tunnel-port"), "40022");

  answerUnit("openSshfsMountInFileManager");
  press("sshfs-mount-card-0-open");
  ASSERT_TRUE(pumpUntil([&] { return calls("openSshfsMountInFileManager") == 1; }));
  // The file manager is asked by mount id, not by path.
  EXPECT_EQ(std::get<0>(sent<std::string>("openSshfsMountInFileManager")), "id-db-1/mnt/db");

  answer("sshfsUnmount", UnmountResult{true, std::nullopt, "/mnt/db"});
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({}));
  press("sshfs-mount-card-0-unmount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-no-mounts") != nullptr; }));
  // Unmount is asked by local path. The success message appears on Active mounts, where the button
  // was pressed, and the Mount tab shows none.
  EXPECT_EQ(std::get<0>(sent<std::string>("sshfsUnmount")), "/mnt/db");
  EXPECT_EQ(textOf("sshfs-active-success-text"), "Unmounted successfully: /mnt/db")
      << "told where it was pressed";
  showTab(0);
  EXPECT_EQ(byName("sshfs-success"), nullptr);
}

// A card's failure stays in that card. Neither the Active mounts banner nor the Mount tab repeats
// it.
TEST_F(SshfsMountDialogTest, ACardsFailureShowsInThatCardAndNotOnTheMountTab) {
  program({mountOf("db-1", "proj-b", "/mnt/db"), mountOf("web-1", "proj-a", "/mnt/web")});
  open();
  showTab(1);
  dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-1"))->setExpanded(true);
  settle();
  answer("sshfsUnmount",
         UnmountResult{false, std::string("umount: /mnt/web: target is busy"), "/mnt/web"});
  press("sshfs-mount-card-1-unmount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-1-error") != nullptr; }));
  EXPECT_EQ(textOf("sshfs-mount-card-1-error-text"), "umount: /mnt/web: target is busy");
  EXPECT_EQ(byName("sshfs-active-error"), nullptr) << "only in the card it was pressed in";
  showTab(0);
  EXPECT_EQ(byName("sshfs-error"), nullptr);

  showTab(1);
  answerError("openSshfsMountInFileManager", "no file manager");
  dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"))->setExpanded(true);
  settle();
  press("sshfs-mount-card-0-open");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-0-error") != nullptr; }));
  EXPECT_EQ(textOf("sshfs-mount-card-0-error-text"),
            "Failed to open file manager: no file manager");
  // A new failure in one card clears the earlier failure shown in another.
  EXPECT_EQ(byName("sshfs-mount-card-1-error"), nullptr) << "the older failure has gone";
}

TEST_F(SshfsMountDialogTest, UnmountAllTellsItsFailureAtTheTopOfActiveMounts) {
  program({mountOf("a", "p", "/1"), mountOf("b", "p", "/2")});
  open();
  showTab(1);
  answer("sshfsUnmountAll",
         wire::makeList<UnmountResult>({{true, std::nullopt, "/1"}, {false, "busy", "/2"}}));
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({mountOf("b", "p", "/2")}));
  press("sshfs-unmount-all");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-active-error") != nullptr; }));
  EXPECT_EQ(textOf("sshfs-active-error-text"), "Some mounts failed to unmount: 1");
  showTab(0);
  EXPECT_EQ(byName("sshfs-error"), nullptr);
}

// A failure left over from an earlier Mount must not be reported as the result of a later Open,
// which succeeds.
TEST_F(SshfsMountDialogTest, AnOlderFailureIsNotTakenForTheOutcomeOfOpen) {
  program({mountOf("db-1", "proj-b", "/mnt/db")});
  openTunnel("proj-a", 40022);
  open();
  answer("sshfsMount", MountResult{false, std::nullopt, std::string("Permission denied"), "/m"});
  press("sshfs-mount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-error") != nullptr; }));
  showTab(1);
  dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"))->setExpanded(true);
  settle();
  answerUnit("openSshfsMountInFileManager");
  press("sshfs-mount-card-0-open");
  ASSERT_TRUE(pumpUntil([&] { return calls("openSshfsMountInFileManager") == 1; }));
  settle();
  EXPECT_EQ(byName("sshfs-mount-card-0-error"), nullptr);
  EXPECT_EQ(byName("sshfs-active-error"), nullptr);

  // A mount pressed again tells its outcome on its own tab.
  showTab(0);
  // Pressing Mount again gets the same failure reply, and its message shows on the Mount tab.
  press("sshfs-mount");
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-error") != nullptr; }));
  EXPECT_EQ(textOf("sshfs-error-text"), "sshfs could not mount /home.");
}

TEST_F(SshfsMountDialogTest, AStaleMountIsMarkedShownOpenAndUnmountedWithOneClick) {
  SshfsMount left = mountOf("web-1", "proj-a", "/home/ada/gcp-mounts/web-1");
  left.stale = true;
  program({left, mountOf("db-1", "proj-b", "/mnt/db")});
  open();
  showTab(1);

  // A stale card opens by itself and explains why it is stale. Its folder cannot be opened, but it
  // can still be unmounted.
  EXPECT_EQ(textOf("sshfs-mount-card-0-stale"), "Stale");
  EXPECT_EQ(byName("sshfs-mount-card-1-stale"), nullptr);
  EXPECT_TRUE(dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"))->expanded());
  EXPECT_FALSE(dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-1"))->expanded());
  EXPECT_NE(textOf("sshfs-mount-card-0-stale-reason").find("Its tunnel has ended"),
            std::string::npos);
  EXPECT_FALSE(sensitive("sshfs-mount-card-0-open")) << "a stale folder cannot be shown";
  ASSERT_TRUE(sensitive("sshfs-mount-card-0-unmount"));

  answer("sshfsUnmount", UnmountResult{true, std::nullopt, left.localPath});
  answer("refreshSshfsMountStatus",
         wire::makeList<SshfsMount>({mountOf("db-1", "proj-b", "/mnt/db")}));
  press("sshfs-mount-card-0-unmount");
  // Cards are numbered by their place in the list. Once the stale mount is gone, db-1 becomes card
  // 0 and card 1 no longer exists.
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-1") == nullptr; }));
  EXPECT_EQ(std::get<0>(sent<std::string>("sshfsUnmount")), left.localPath);
  EXPECT_EQ(byName("sshfs-mount-card-0-stale"), nullptr);
  // The mount left is not stale, so its card stays closed until opened.
  auto* card = dynamic_cast<common::ExpandableTile*>(byName("sshfs-mount-card-0"));
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->expanded());
  card->setExpanded(true);
  settle();
  EXPECT_TRUE(sensitive("sshfs-mount-card-0-open"));
}

TEST_F(SshfsMountDialogTest, UnmountAllAsksFirstAndDismissingUnmountsNothing) {
  program({mountOf("a", "p", "/1"), mountOf("b", "p", "/2")});
  open();
  showTab(1);
  press("sshfs-unmount-all");
  // Unmount All asks for confirmation first, and Escape dismisses the question without sending
  // anything.
  ASSERT_NE(byName("confirm-dialog"), nullptr);
  EXPECT_NE(byText("Unmount the 2 SSHFS mounts this program made?"), nullptr);
  ui::testing::pressKey(*byName("confirm-dialog"), GDK_KEY_Escape);
  settle();
  EXPECT_EQ(calls("sshfsUnmountAll"), 0);

  answer("sshfsUnmountAll",
         wire::makeList<UnmountResult>({{true, std::nullopt, "/1"}, {true, std::nullopt, "/2"}}));
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({}));
  press("sshfs-unmount-all");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return calls("sshfsUnmountAll") == 1; }));
}

// The names of the page's VM headings and cards, in the order they are shown.
std::vector<std::string> headingsAndCards(Gtk::Widget& page) {
  std::vector<std::string> names;
  // "sshfs-mount-card-" is 17 characters long and "sshfs-other-instance-" is 21, so a name is kept
  // only when nothing but digits follows. That drops sub-widgets such as
  // "sshfs-mount-card-0-title". The order is the order in which ui::findAll returns the widgets.
  for (Gtk::Widget* widget : ui::findAll(page, [](Gtk::Widget&) { return true; })) {
    const std::string name = widget->get_name();
    const bool card = name.starts_with("sshfs-mount-card-") &&
                      name.find_first_not_of("0123456789", 17) == std::string::npos;
    const bool heading = name == "sshfs-this-instance" ||
                         (name.starts_with("sshfs-other-instance-") &&
                          name.find_first_not_of("0123456789", 21) == std::string::npos);
    if (card || heading) names.push_back(name);
  }
  return names;
}

// Two VMs of one name in two projects, and a mount of a third VM that an earlier run left: each
// is under its own VM's heading, which names its project and zone; only this VM's is "This
// instance"; Unmount All asks for what this run mounted and no more.
TEST_F(SshfsMountDialogTest, MountsAreGroupedUnderTheVmTheyBelongTo) {
  SshfsMount left = mountOf("vm-mount", "project-one", "/c");
  left.stale = true;
  left.adopted = true;
  // Cards keep their list numbers (proj-b is card 0, proj-a is card 1, the adopted mount is card
  // 2), but they are shown grouped. This VM comes first, then the other VMs in list order.
  program({mountOf("web-1", "proj-b", "/b"), mountOf("web-1", "proj-a", "/a"), left});
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return textOf("sshfs-mount-badge") == "3"; }));
  Gtk::Widget& page = *byName("sshfs-active-mounts-tab");
  EXPECT_EQ(headingsAndCards(page),
            (std::vector<std::string>{"sshfs-this-instance", "sshfs-mount-card-1",
                                      "sshfs-other-instance-0", "sshfs-mount-card-0",
                                      "sshfs-other-instance-1", "sshfs-mount-card-2"}));
  EXPECT_EQ(textOf("sshfs-this-instance"), "This instance (web-1)");
  EXPECT_EQ(textOf("sshfs-this-instance-place"), "Project proj-a, zone us-central1-a");
  EXPECT_EQ(textOf("sshfs-other-instance-0"), "Other instance (web-1)");
  EXPECT_EQ(textOf("sshfs-other-instance-0-place"), "Project proj-b, zone us-central1-a");
  EXPECT_EQ(textOf("sshfs-other-instance-1"), "Other instance (vm-mount)");
  EXPECT_EQ(textOf("sshfs-other-instance-1-place"), "Project project-one, zone us-central1-a");
  // Only the adopted mount is tagged "Earlier run".
  EXPECT_EQ(textOf("sshfs-mount-card-2-adopted"), "Earlier run");
  EXPECT_EQ(byName("sshfs-mount-card-0-adopted"), nullptr);

  press("sshfs-unmount-all");
  ASSERT_NE(byName("confirm-dialog"), nullptr);
  // The question counts the 2 mounts this run made, out of 3 shown. The adopted one is left out.
  EXPECT_EQ(textOf("dialog-text"),
            "Unmount the 2 SSHFS mounts this program made? Mounts left by an earlier run stay "
            "mounted.");
  ui::testing::pressKey(*byName("confirm-dialog"), GDK_KEY_Escape);
  settle();

  useSpanish(true);
  settle();
  EXPECT_EQ(textOf("sshfs-this-instance"), "Esta instancia (web-1)");
  // The other-instance heading is translated too. The check only requires that the English word is
  // gone.
  EXPECT_EQ(textOf("sshfs-other-instance-0").find("Other"), std::string::npos);
  useSpanish(false);
}

TEST_F(SshfsMountDialogTest, UnmountAllIsOfferedForTwoMountsOfThisRunOnly) {
  SshfsMount left = mountOf("vm-mount", "project-one", "/c");
  left.adopted = true;
  program({mountOf("web-1", "proj-a", "/a"), left});
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return textOf("sshfs-mount-badge") == "2"; }));
  // There are two mounts, but only one was made in this run. Unmount All would end a single mount,
  // so it is not offered.
  EXPECT_EQ(textOf("sshfs-mount-count"), "2 active mounts");
  EXPECT_EQ(byName("sshfs-unmount-all"), nullptr) << "it would end one mount: its card does";
}

// A mount whose tunnel ended is marked so; once the VM's tunnel is open again on another port its
// card offers to mount it again, which ends the dead mount and makes it through the new port.
TEST_F(SshfsMountDialogTest, AStaleMountIsMountedAgainThroughTheTunnelAsItIsNow) {
  SshfsMount dead = mountOf("web-1", "proj-a", "/a");
  dead.stale = true;
  program({dead});
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-0-stale") != nullptr; }));
  // No tunnel for the VM is open yet, so there is nothing to mount again through.
  EXPECT_EQ(byName("sshfs-mount-card-0-mount-again"), nullptr) << "no tunnel to mount through";

  // This reply is set before the tunnel opens, so any listing that follows still returns the mount
  // as stale.
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({dead}));
  openTunnel("proj-a", 40023);
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-0-mount-again") != nullptr; }));
  // Both the stale reason and the Mount page name the tunnel's current port, 40023, not the
  // mount's old 40022.
  EXPECT_NE(textOf("sshfs-mount-card-0-stale-reason").find("port 40023"), std::string::npos);
  EXPECT_NE(textOf("sshfs-info-text").find("port 40023"), std::string::npos)
      << "the Mount page names the tunnel as it is now";

  answer("sshfsUnmount", UnmountResult{true, std::nullopt, "/a"});
  answer("sshfsMount", MountResult{true, std::nullopt, std::nullopt, "/a"});
  // The refreshed listing shows the mount on the new port and no longer stale.
  SshfsMount again = mountOf("web-1", "proj-a", "/a");
  again.tunnelPort = 40023;
  answer("refreshSshfsMountStatus", wire::makeList<SshfsMount>({again}));
  // Mount again unmounts first and then mounts. It uses the mount's own user "ada" and remote
  // "/var/log", not the Mount tab's "ada_lovelace" and "/home", and sends the current port.
  press("sshfs-mount-card-0-mount-again");
  ASSERT_TRUE(pumpUntil([&] { return calls("sshfsMount") == 1; }));
  EXPECT_EQ(std::get<0>(sent<std::string>("sshfsUnmount")), "/a");
  const auto [project, zone, instance, user, remote, local, port] =
      sent<std::string, std::string, std::string, std::string, std::string, std::string, uint16_t>(
          "sshfsMount");
  EXPECT_EQ(instance, "web-1");
  EXPECT_EQ(user, "ada");
  EXPECT_EQ(remote, "/var/log");
  EXPECT_EQ(local, "/a");
  EXPECT_EQ(port, 40023);
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-card-0-stale") == nullptr; }));
  EXPECT_EQ(textOf("sshfs-active-success-text"), "Mounted successfully: /a");
}

// As the overview tab calls it: a new tunnel is announced first, an existing one is not.
TEST_F(SshfsMountDialogTest, MountingForAVmAnnouncesOnlyANewTunnel) {
  program();
  // The tunnel request is held so the announcement can be seen while the tunnel is still being
  // made.
  core().hold(nativeOp("startConnection"));
  answer("startConnection", uint16_t{40200});
  ui::AliveFlag shown;
  async::spawn(mountSshfsFor(context(), {"proj-a", "us-central1-a", "web-1"}, shown.token(), true));
  settle();
  EXPECT_EQ(snackbar(), "Creating SSH tunnel for SSHFS mount…");
  // Once the tunnel answers with 40200, the dialog opens and names that port.
  core().releaseOne(nativeOp("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-dialog") != nullptr; }));
  EXPECT_NE(textOf("sshfs-info-text").find("port 40200"), std::string::npos);
  root().cancelAllDialogs();
  root().snackbars().hide();
  settle();

  // A tunnel now exists, so the second call opens the dialog straight away. No announcement
  // appears and no second connection is made.
  async::spawn(mountSshfsFor(context(), {"proj-a", "us-central1-a", "web-1"}, shown.token(), true));
  ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-dialog") != nullptr; }));
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(calls("startConnection"), 1);
}

TEST_F(SshfsMountDialogTest, SpeaksSpanish) {
  useSpanish(true);
  // web-1 of proj-a comes first in the list, so card 0 is the one marked "Actual".
  program({mountOf("web-1", "proj-a", "/a"), mountOf("db-1", "proj-a", "/b")});
  open();
  EXPECT_EQ(textOf("sshfs-title"), "Montar sistema de archivos remoto");
  EXPECT_EQ(textOf("sshfs-tab-mount"), "Montar");
  EXPECT_EQ(textOf("sshfs-tab-active"), "Montajes activos");
  // The port in the text is the 40022 the dialog was opened with.
  EXPECT_EQ(
      textOf("sshfs-info-text"),
      "Se montará un directorio remoto de web-1 en el sistema de archivos local. Se utilizará "
      "el túnel del puerto 40022 para la conexión.");
  EXPECT_EQ(textOf("sshfs-option-read-only"), "Solo lectura");
  EXPECT_EQ(textOf("sshfs-mount"), "Montar");
  showTab(1);
  EXPECT_EQ(textOf("sshfs-mount-count"), "2 montajes activos");
  EXPECT_EQ(textOf("sshfs-unmount-all"), "Desmontar todo");
  EXPECT_EQ(textOf("sshfs-this-instance"), "Esta instancia (web-1)");
  EXPECT_EQ(textOf("sshfs-mount-card-0-current"), "Actual");
}

TEST_F(SshfsMountDialogTest, AnOpenDialogRewordsItselfWhenTheLanguageChanges) {
  program({mountOf("web-1", "proj-a", "/a")});
  open();
  // Text typed before the language change must survive the rewording.
  entry("sshfs-username").set_text("typed");
  useSpanish(true);
  settle();
  EXPECT_EQ(textOf("sshfs-title"), "Montar sistema de archivos remoto");
  EXPECT_EQ(textOf("sshfs-tab-active"), "Montajes activos");
  EXPECT_EQ(textOf("sshfs-option-cache"), "Caché");
  EXPECT_EQ(textOf("sshfs-mount"), "Montar");
  EXPECT_EQ(textOf("sshfs-username"), "typed") << "what was typed stays";
  showTab(1);
  EXPECT_EQ(textOf("sshfs-this-instance"), "Esta instancia (web-1)");
}

}  // namespace
}  // namespace torvane::app::features::sshfs_mount_dialog
