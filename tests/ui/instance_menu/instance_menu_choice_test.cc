// What each chosen entry does: the instance becomes the selected one, then launches and lifecycle
// operations start without being awaited; stop, suspend and reset ask first, and stop and reset
// first close the instance's tunnels.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/src/features/instance_menu/instance_menu_choice.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/instance_menu/menu_test_support.h"

namespace torvane::app::features::instance_menu {
namespace {

// The fixture calls the choice handler for web-1 with a token from alive_, which lives as long as
// the test, unless a test passes a token of its own.
class InstanceMenuChoiceTest : public testing::ScreenTest {
 protected:
  async::Future<void> choose(const instance_actions::InstanceAction& action) {
    return choose(action, alive_.token());
  }
  // Lets a test pass the token of a flag it destroys while the choice is still running, to see
  // what happens once the screen is gone.
  async::Future<void> choose(const instance_actions::InstanceAction& action, ui::AliveToken shown) {
    return handleInstanceMenuChoice(context(), action, webInstance(), std::move(shown));
  }

  // Confirms the question stop, suspend and reset ask first.
  void confirm() {
    // Settling first gives the dialog time to appear; a failed ASSERT here only leaves this
    // helper, and the caller's later checks then fail in its place.
    settle();
    auto* ok = dynamic_cast<Gtk::Button*>(byName("overview-confirm-ok"));
    ASSERT_NE(ok, nullptr) << "no confirmation";
    ok->clicked();
    settle();
  }
  // Only these three action ids bring up the confirmation dialog.
  static bool asksFirst(const instance_actions::InstanceAction& action) {
    return action.id == "stop" || action.id == "suspend" || action.id == "reset";
  }

  std::optional<state::ProjectAwareInstance> selected() {
    return container().read(state::multiProjectSelectedInstanceProvider);
  }
  state::ConnectionsNotifier& tunnels() {
    return container().notifier(state::activeConnectionsProvider);
  }
  state::WorkspaceState workspace() { return container().read(state::workspaceProvider); }

  // Opens a tunnel of web-1 to `remotePort`, answered with `localPort`.
  void openTunnel(int remotePort, uint16_t localPort) {
    // The reply is queued before connecting, so the tunnel opens on localPort instead of waiting
    // for an answer.
    core().replyValue(testing::op("startConnection"), localPort);
    // The key is web-1's project, zone and name, the same instance webInstance describes.
    auto opening = tunnels().connect({"alpha-project", "us-central1-a", "web-1"}, remotePort);
    ASSERT_TRUE(pumpUntil([&] { return opening.isReady(); }));
  }

  // Every operation a choice may reach answers at once.
  void answerEverything() {
    for (const char* name :
         {"launchSsh", "stopConnection", "startInstanceClientLib", "stopInstanceClientLib",
          "suspendInstanceClientLib", "resumeInstanceClientLib", "resetInstanceClientLib"}) {
      core().replyUnit(testing::op(name));
    }
    // The tunnel start fails, so choices that need a tunnel end without launching a client.
    core().replyTunnelFailure(testing::op("startConnection"), "PERMISSION_DENIED",
                              std::string("no"));
  }

  // Tokens of this flag stay alive for the whole test.
  ui::AliveFlag alive_;
};

TEST_F(InstanceMenuChoiceTest, EveryChoiceSelectsTheInstanceAndLeavesTheOverviewClosed) {
  answerEverything();
  for (const instance_actions::InstanceAction* action :
       {&actionOf("ssh"), &actionOf("rdp"), &actionOf("vnc"), &actionOf("sftp"), &actionOf("sshfs"),
        &actionOf("winpass"), &actionOf("start"), &actionOf("stop"), &actionOf("suspend"),
        &actionOf("resume"), &actionOf("reset"), &actionOf("diagnostics"), &actionOf("doctor"),
        &actionOf("snapshots")}) {
    SCOPED_TRACE(action->id);
    // Clearing first proves that each choice makes web-1 the selected instance itself.
    container().notifier(state::multiProjectSelectedInstanceProvider).clear();
    auto choice = choose(*action);
    if (asksFirst(*action)) confirm();
    settle();
    ASSERT_TRUE(choice.isReady());
    EXPECT_FALSE(choice.hasError());
    ASSERT_TRUE(selected().has_value());
    EXPECT_EQ(selected()->uniqueKey(), "alpha-project:us-central1-a:web-1");
    // No choice may open the overview session.
    for (const state::WorkspaceSession& session : workspace().sessions) {
      EXPECT_NE(session.type, state::SessionType::overview);
    }
    // Closes any dialog the choice left open so the next iteration's confirmation is the only one
    // shown.
    root().cancelAllDialogs();
  }
}

TEST_F(InstanceMenuChoiceTest, SshLaunchesWithoutWaitingAndTellsAFailure) {
  // The launch is held pending, so a choice that waited for it could not be ready yet.
  core().hold(testing::op("launchSsh"));
  auto choice = choose(actionOf("ssh"));
  settle();
  EXPECT_TRUE(choice.isReady()) << "the launch is not awaited";
  ASSERT_EQ(core().callCount(testing::op("launchSsh")), 1);
  EXPECT_EQ(core().callArguments(testing::op("launchSsh")), webInstanceArguments());

  // The error is queued and then the held call is released, so the failure arrives after the
  // choice had already finished and must still reach the snackbar.
  core().replyNativeError(testing::op("launchSsh"), "ssh client missing");
  ASSERT_TRUE(core().releaseOne(testing::op("launchSsh")));
  settle();
  EXPECT_EQ(snackbar(), "Could not open an SSH terminal: ssh client missing");
}

struct LifecycleCase {
  // References into the action table that actionOf returns, valid for as long as the table.
  const instance_actions::InstanceAction& action;
  const char* snackbar;
  const char* restOperation;
};

TEST_F(InstanceMenuChoiceTest, LifecycleChoicesAnnounceThenStartWithoutWaiting) {
  const std::vector<LifecycleCase> cases = {
      {actionOf("start"), "Starting instance…", "startInstanceClientLib"},
      {actionOf("suspend"), "Suspending instance…", "suspendInstanceClientLib"},
      {actionOf("resume"), "Resuming instance…", "resumeInstanceClientLib"},
  };
  for (const LifecycleCase& c : cases) {
    SCOPED_TRACE(c.action.id);
    // Each operation is held so the test can see the choice finish while the operation is still
    // pending.
    core().hold(testing::op(c.restOperation));
    auto choice = choose(c.action);
    // Of these three only suspend asks; its snackbar shows after the confirmation.
    if (asksFirst(c.action)) confirm();
    EXPECT_EQ(snackbar(), c.snackbar);
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.restOperation)) == 1; }));
    settle();
    EXPECT_TRUE(choice.isReady()) << "the operation is not awaited";
    EXPECT_EQ(core().callArguments(testing::op(c.restOperation)), webInstanceArguments());
    // The held call is answered and released before the next case, so the following hold starts
    // from a settled core.
    core().replyUnit(testing::op(c.restOperation));
    ASSERT_TRUE(core().releaseOne(testing::op(c.restOperation)));
    settle();
  }
}

struct ClosingCase {
  const instance_actions::InstanceAction& action;
  const char* snackbar;
  const char* restOperation;
  std::string failure;
};

// The failure text is a prefix; the tests append the failure's message to it.
const std::vector<ClosingCase> kClosingCases = {
    {actionOf("stop"), "Stopping instance…", "stopInstanceClientLib", "Failed to stop instance: "},
    {actionOf("reset"), "Resetting instance…", "resetInstanceClientLib",
     "Failed to reset instance: "},
};

struct AskingCase {
  const instance_actions::InstanceAction& action;
  const char* title;
  const char* restOperation;
};

// A mis-click on a running VM must not stop it: Cancel has the focus, and Enter or Cancel leaves
// the VM and its tunnels as they were.
TEST_F(InstanceMenuChoiceTest, StopSuspendAndResetAskFirstAndACancelChangesNothing) {
  // One open tunnel, so a cancel that closed tunnels would shrink the table.
  openTunnel(22, 40022);
  for (const AskingCase& c :
       {AskingCase{actionOf("stop"), "Stop Instance", "stopInstanceClientLib"},
        AskingCase{actionOf("suspend"), "Suspend Instance", "suspendInstanceClientLib"},
        AskingCase{actionOf("reset"), "Reset Instance", "resetInstanceClientLib"}}) {
    SCOPED_TRACE(c.action.id);
    // Both ways out are tried: Enter on the focused Cancel button and a click on it.
    for (const bool byEnter : {true, false}) {
      auto choice = choose(c.action);
      settle();
      ASSERT_NE(byName("overview-confirm-dialog"), nullptr);
      EXPECT_NE(ui::findByText(*byName("overview-confirm-dialog"), c.title), nullptr);
      Gtk::Widget* cancel = byName("overview-confirm-cancel");
      ASSERT_NE(cancel, nullptr);
      // Cancel holds the focus, so an accidental Enter cancels instead of confirming.
      EXPECT_TRUE(cancel->is_focus());
      if (byEnter) {
        ui::testing::pressKey(root(), GDK_KEY_Return);
      } else {
        dynamic_cast<Gtk::Button&>(*cancel).clicked();
      }
      // The choice ends once the dialog is cancelled, without waiting for anything else.
      ASSERT_TRUE(pumpUntil([&] { return choice.isReady(); }));
      settle();
      EXPECT_EQ(byName("overview-confirm-dialog"), nullptr);
      EXPECT_EQ(core().callCount(testing::op(c.restOperation)), 0);
      EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
      EXPECT_EQ(tunnels().state().size(), 1u);
      EXPECT_EQ(snackbar(), "");
    }
  }
}

TEST_F(InstanceMenuChoiceTest, StopAndResetCloseEveryTunnelOfTheInstanceFirst) {
  for (const ClosingCase& c : kClosingCases) {
    SCOPED_TRACE(c.action.id);
    // Clearing the core's calls and replies, and hiding the snackbar, makes each case start from
    // zero so the counts and the empty-snackbar check are its own.
    core().reset();
    root().snackbars().hide();
    openTunnel(22, 40022);
    openTunnel(3389, 43389);
    ASSERT_EQ(tunnels().state().size(), 2u);
    core().replyUnit(testing::op("stopConnection"));
    core().replyUnit(testing::op(c.restOperation));
    // Holding stopConnection lets the test release the two tunnel closes one at a time.
    core().hold(testing::op("stopConnection"));

    auto choice = choose(c.action);
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("stopConnection")) == 1; }));
    ASSERT_TRUE(core().releaseOne(testing::op("stopConnection")));
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("stopConnection")) == 2; }));
    settle();
    // With one close still held there is neither a snackbar nor the lifecycle call yet: the
    // operation waits until every tunnel is closed.
    EXPECT_EQ(snackbar(), "") << "one tunnel is still open";
    EXPECT_EQ(core().callCount(testing::op(c.restOperation)), 0);

    ASSERT_TRUE(core().releaseOne(testing::op("stopConnection")));
    ASSERT_TRUE(pumpUntil([&] { return choice.isReady(); }));
    EXPECT_FALSE(choice.hasError());
    EXPECT_TRUE(tunnels().state().empty());
    // Only after the last close does the snackbar appear and the lifecycle operation get reached.
    EXPECT_EQ(snackbar(), c.snackbar);
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.restOperation)) == 1; }));
    EXPECT_EQ(core().callArguments(testing::op(c.restOperation)), webInstanceArguments());
  }
}

TEST_F(InstanceMenuChoiceTest, AFailingTunnelCloseEndsStopAndResetAndSaysWhy) {
  core().replyUnit(testing::op("stopInstanceClientLib"));
  core().replyUnit(testing::op("resetInstanceClientLib"));
  // A closer passed as the last argument replaces the real tunnel closing; this one fails at once.
  const instance_actions::InstanceTunnelCloser failing = [](ScreenContext, state::InstanceRef) {
    return async::Future<void>::failed(
        std::make_exception_ptr(async::GenericFailure("tunnel table gone")));
  };
  for (const ClosingCase& c : kClosingCases) {
    SCOPED_TRACE(c.action.id);
    auto choice =
        handleInstanceMenuChoice(context(), c.action, webInstance(), alive_.token(), failing);
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return choice.isReady(); }));
    settle();
    // A failed tunnel close ends the choice without an error; the failure shows in the snackbar
    // and the lifecycle operation is never reached.
    EXPECT_FALSE(choice.hasError());
    EXPECT_EQ(snackbar(), c.failure + "tunnel table gone");
    EXPECT_EQ(core().callCount(testing::op(c.restOperation)), 0);
    EXPECT_TRUE(selected().has_value()) << "the instance is selected before anything else";
  }
}

TEST_F(InstanceMenuChoiceTest, AStopWhoseTreeWentAwayStillStopsButShowsNoSnackbar) {
  openTunnel(22, 40022);
  core().replyUnit(testing::op("stopConnection"));
  core().replyUnit(testing::op("stopInstanceClientLib"));
  core().hold(testing::op("stopConnection"));
  // A flag owned here whose token stands for a screen that disappears mid-operation.
  auto gone = std::make_unique<ui::AliveFlag>();
  auto choice = choose(actionOf("stop"), gone->token());
  confirm();
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("stopConnection")) == 1; }));
  // The flag dies while the first tunnel close is held; once released, the stop still goes ahead
  // but no snackbar is shown.
  gone.reset();
  ASSERT_TRUE(core().releaseOne(testing::op("stopConnection")));
  ASSERT_TRUE(pumpUntil([&] { return choice.isReady(); }));
  EXPECT_EQ(snackbar(), "");
  EXPECT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("stopInstanceClientLib")) == 1; }));
}

TEST_F(InstanceMenuChoiceTest, SftpAnnouncesThenOpensOrFocusesTheInstancesFileTab) {
  auto first = choose(actionOf("sftp"));
  // The snackbar is expected before any settling, so it is shown as soon as the choice is made.
  EXPECT_EQ(snackbar(), "Opening SFTP…");
  settle();
  ASSERT_EQ(workspace().sessions.size(), 1u);
  const state::WorkspaceSession session = workspace().sessions.front();
  EXPECT_EQ(session.type, state::SessionType::sftp);
  EXPECT_EQ(session.vmKey(), "alpha-project:us-central1-a:web-1");
  EXPECT_EQ(workspace().activeId, session.id);

  // A second SFTP choice for the same instance finds its tab and makes no second one.
  auto again = choose(actionOf("sftp"));
  settle();
  EXPECT_EQ(workspace().sessions.size(), 1u) << "the open tab is focused, not doubled";
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 0)
      << "the tab asks for its own tunnel";
}

struct ToolCase {
  const instance_actions::InstanceAction& action;
  const char* dialog;
  const char* subtitle;
  const char* operation;
};

TEST_F(InstanceMenuChoiceTest, ToolChoicesOpenTheirDialogForTheInstance) {
  // The snapshot list answers empty while the other loads are held, so every dialog stays open for
  // the subtitle check.
  core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>({}));
  core().hold(testing::op("getSerialOutput"));
  core().hold(testing::op("runDoctor"));
  const std::vector<ToolCase> cases = {
      {actionOf("diagnostics"), "diagnostics-panel", "diagnostics-panel-subtitle",
       "getSerialOutput"},
      {actionOf("doctor"), "connectivity-doctor", "doctor-subtitle", "runDoctor"},
      {actionOf("snapshots"), "snapshot-manager-dialog", "snapshot-manager-subtitle",
       "listSnapshots"},
  };
  // Each dialog writes the instance in its own form: name and zone in brackets, the name alone,
  // and name and zone with a dot.
  const std::vector<std::string> subtitles = {"web-1 (us-central1-a)", "web-1",
                                              "web-1  ·  us-central1-a"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ToolCase& c = cases[i];
    SCOPED_TRACE(c.action.id);
    choose(c.action);
    ASSERT_TRUE(pumpUntil([&] { return byName(c.dialog) != nullptr; }));
    Gtk::Widget* subtitle = byName(c.subtitle);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(ui::textOf(*subtitle), subtitles[i]);
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.operation)) == 1; }));
    // The project, the zone and the name come first, in this order.
    const torvane::testing::Bytes sent = core().callArguments(testing::op(c.operation));
    const torvane::testing::Bytes expected = webInstanceArguments();
    // The dialog's call may carry more after the instance, so only a prefix of the bytes is
    // compared.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent.begin()));
    root().cancelAllDialogs();
    settle();
  }
}

struct SshfsCase {
  const char* what;
  const char* tunnelProject;  // the project of web-1's connected port-22 tunnel; empty: none
  bool opensTunnel;
};

TEST_F(InstanceMenuChoiceTest, SshfsMountsOverThisVmsTunnelOrANewOne) {
  const std::vector<SshfsCase> cases = {
      {"its connected tunnel", "alpha-project", false},
      {"no tunnel", "", true},
      {"the tunnel of a same-named VM elsewhere", "beta-project", true},
  };
  for (const SshfsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Invalidating the provider drops every tunnel left from the previous case.
    container().invalidate(state::activeConnectionsProvider);
    // A non-empty project opens a port-22 tunnel for a web-1 in that project, answered on port
    // 40022.
    if (*c.tunnelProject != '\0') {
      core().clearReplies(testing::op("startConnection"));
      core().replyValue(testing::op("startConnection"), uint16_t{40022});
      auto opening = tunnels().connect({c.tunnelProject, "us-central1-a", "web-1"}, 22);
      ASSERT_TRUE(pumpUntil([&] { return opening.isReady(); }));
    }
    // The calls so far are counted so the check below sees only a tunnel opened by the SSHFS
    // choice.
    const int connects = core().callCount(testing::op("startConnection"));
    core().clearReplies(testing::op("startConnection"));
    // Any tunnel the choice opens answers on 40077, so the port in the dialog tells which tunnel
    // was used.
    core().replyValue(testing::op("startConnection"), uint16_t{40077});
    choose(actionOf("sshfs"));
    EXPECT_EQ(snackbar(), "Opening SSHFS mount…");
    ASSERT_TRUE(pumpUntil([&] { return byName("sshfs-mount-dialog") != nullptr; }));
    Gtk::Widget* info = byName("sshfs-info-text");
    ASSERT_NE(info, nullptr);
    // Worked: with the beta-project tunnel the same name and zone do not match, so a new tunnel
    // opens and the dialog shows port 40077; only the alpha-project tunnel is reused with 40022.
    EXPECT_NE(ui::textOf(*info).find(c.opensTunnel ? "port 40077" : "port 40022"),
              std::string::npos);
    EXPECT_EQ(core().callCount(testing::op("startConnection")), connects + (c.opensTunnel ? 1 : 0));
    root().cancelAllDialogs();
    settle();
  }
}

TEST_F(InstanceMenuChoiceTest, SshfsWithoutATunnelSaysSoInRedWhileTheTreeIsShown) {
  // The tunnel fails without a message, so the snackbar shows the fixed SSHFS text and no dialog
  // opens.
  core().replyTunnelFailure(testing::op("startConnection"), "relay_unreachable", std::nullopt);
  choose(actionOf("sshfs"));
  ASSERT_TRUE(
      pumpUntil([&] { return snackbar() == "Failed to create SSH tunnel for SSHFS mount."; }));
  EXPECT_EQ(byName("sshfs-mount-dialog"), nullptr);

  root().snackbars().hide();
  core().hold(testing::op("startConnection"));
  auto gone = std::make_unique<ui::AliveFlag>();
  choose(actionOf("sshfs"), gone->token());
  // The count is 2 because the failed first attempt is counted too.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 2; }));
  // The flag dies while the tunnel start is held; after its release the snackbar still reads the
  // opening text and nothing replaces it.
  gone.reset();
  ASSERT_TRUE(core().releaseOne(testing::op("startConnection")));
  settle();
  EXPECT_EQ(snackbar(), "Opening SSHFS mount…");
}

TEST_F(InstanceMenuChoiceTest, WindowsPasswordOpensTheCredentialsDialogForTheInstance) {
  // The credentials load is held so the dialog stays open on its subtitle.
  core().hold(testing::op("getAllWindowsCredentials"));
  choose(actionOf("winpass"));
  ASSERT_TRUE(pumpUntil([&] { return byName("windows-credentials-dialog") != nullptr; }));
  Gtk::Widget* subtitle = byName("windows-subtitle");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(ui::textOf(*subtitle), "web-1");
  EXPECT_EQ(snackbar(), "");
}

struct LaunchCase {
  const instance_actions::InstanceAction& action;
  int remotePort;
  const char* client;
};

TEST_F(InstanceMenuChoiceTest, RdpAndVncGoThroughTheTunnelTableAndTellATunnelThatDidNotOpen) {
  core().replyTunnelFailure(testing::op("startConnection"), "PERMISSION_DENIED",
                            std::string("denied"));
  for (const LaunchCase& c :
       {LaunchCase{actionOf("rdp"), 3389, "RDP"}, LaunchCase{actionOf("vnc"), 5900, "VNC"}}) {
    SCOPED_TRACE(c.action.id);
    auto choice = choose(c.action);
    ASSERT_TRUE(pumpUntil([&] {
      const state::TunnelStatePtr entry = tunnels().state().find(
          state::makeTunnelKey({"alpha-project", "us-central1-a", "web-1"}, c.remotePort));
      // The entry turns to error once the failure arrives; the choice is expected to be ready by
      // then.
      return entry != nullptr && entry->status == state::TunnelStatus::error;
    }));
    EXPECT_TRUE(choice.isReady());
    EXPECT_TRUE(pumpUntil([&] {
      return snackbar() == "Could not launch the " + std::string(c.client) + " client: denied";
    })) << snackbar();
  }
  // One tunnel start per launch, two in all.
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 2);
}

// The first launch after start, before any screen has read the settings, uses the stored
// client, not the default one.
TEST_F(InstanceMenuChoiceTest, TheFirstLaunchAfterStartUsesTheStoredClient) {
  // The stored clients differ from the defaults and are written before any screen reads the
  // settings.
  store_.put(plugins::preference_keys::kRdpClient, std::string("freerdp"));
  store_.put(plugins::preference_keys::kVncClient, std::string("tigervnc"));
  core().replyValue(testing::op("startConnection"), uint16_t{40389});
  core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::freeRdp, false});
  core().replyValue(testing::op("launchVnc"), VncLaunchResult{VncClientType::tigerVnc, false});
  choose(actionOf("rdp"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("launchRdp")) == 1; }));
  choose(actionOf("vnc"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("launchVnc")) == 1; }));

  // Reads the settings from the call's bytes by skipping the 16-bit value and the string written
  // before them.
  const auto settingsSent = [&](const char* operation, auto tag) {
    const torvane::testing::Bytes bytes = core().callArguments(testing::op(operation));
    wire::WireReader reader(bytes.data(), bytes.size());
    wire::readValue(reader, wire::Tag<uint16_t>{});
    wire::readValue(reader, wire::Tag<std::string>{});
    return wire::readValue(reader, tag);
  };
  EXPECT_EQ(settingsSent("launchRdp", wire::Tag<RdpSettings>{}).client, RdpClientType::freeRdp);
  EXPECT_EQ(settingsSent("launchVnc", wire::Tag<VncSettings>{}).client, VncClientType::tigerVnc);
}

TEST_F(InstanceMenuChoiceTest, SnackbarsFollowTheLanguage) {
  useSpanish(true);
  core().replyUnit(testing::op("startInstanceClientLib"));
  auto choice = choose(actionOf("start"));
  EXPECT_EQ(snackbar(), "Iniciando instancia…");
  choose(actionOf("sftp"));
  EXPECT_EQ(snackbar(), "Abriendo SFTP…");
  // Settling lets the opened SFTP tab finish before the fixture is torn down.
  settle();
}

}  // namespace
}  // namespace torvane::app::features::instance_menu
