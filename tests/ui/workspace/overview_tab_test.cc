// The overview tab: what it shows of its record and of the tunnel table, which buttons it offers
// in which state, and what they do against the fake native core.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/src/state/history/connection_history_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_native/fake_native_control.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// The buttons that act from the tab.
const std::vector<std::string> kOwnButtons{"overview-rdp",           "overview-vnc",
                                           "overview-ssh",           "overview-sftp",
                                           "overview-custom-tunnel", "overview-database",
                                           "overview-sshfs",         "overview-winpass",
                                           "overview-test-iap",      "overview-disconnect-all",
                                           "overview-start",         "overview-stop",
                                           "overview-reset",         "overview-suspend",
                                           "overview-resume"};

// One state of the VM and its tunnel table, with the exact set of buttons that must be enabled and
// whether the progress bar shows.
struct EnablingCase {
  const char* what;
  const char* status;
  std::vector<std::pair<std::string, state::TunnelStatus>> tunnels;  // key, status
  std::set<std::string> enabled;
  bool progress;
};

// Lets gtest name each case by its description in test output.
void PrintTo(const EnablingCase& c, std::ostream* out) {
  *out << c.what;
}

class OverviewEnabling : public OverviewTest, public ::testing::WithParamInterface<EnablingCase> {};

// The table is set before the tab opens, so the tab's first build already sees the tunnels.
TEST_P(OverviewEnabling, ButtonsFollowTheRecordAndTheVmsTunnels) {
  const EnablingCase& c = GetParam();
  std::vector<std::pair<std::string, state::TunnelState>> entries;
  // Every entry takes tunnelIn's defaults for ports and only varies in status.
  for (const auto& [key, status] : c.tunnels) entries.emplace_back(key, tunnelIn(status));
  setTable(entries);
  openOverview(detailedVm(c.status));
  std::set<std::string> enabledButtons;
  for (const std::string& button : kOwnButtons) {
    if (enabled(button)) enabledButtons.insert(button);
  }
  // The sets are compared whole, so a button enabled that should not be fails as well as one that
  // is missing.
  EXPECT_EQ(enabledButtons, c.enabled);
  // A button that cannot be pressed says why on hover, naming the VM; one that can says nothing
  // beside its words.
  for (const std::string& button : kOwnButtons) {
    // Hidden buttons are skipped; one of test-iap and disconnect-all is always hidden.
    if (!shown(button)) continue;
    SCOPED_TRACE(button);
    const std::string why = byName(button)->get_tooltip_text();
    if (enabled(button)) {
      EXPECT_EQ(why, "");
    } else {
      // "web" is the name detailedVm gives the VM.
      EXPECT_NE(why.find("web"), std::string::npos) << why;
    }
  }
  EXPECT_EQ(shown("overview-progress"), c.progress);
  // One of the two tunnel buttons stands in the grid at a time.
  EXPECT_NE(shown("overview-test-iap"), shown("overview-disconnect-all"));
}

// The twelve buttons of a running VM that has no tunnel of its own: test-iap is offered, while
// disconnect-all, start and resume are not.
const std::set<std::string> kRunningIdle{
    "overview-rdp",           "overview-vnc",      "overview-ssh",   "overview-sftp",
    "overview-custom-tunnel", "overview-database", "overview-sshfs", "overview-winpass",
    "overview-test-iap",      "overview-stop",     "overview-reset", "overview-suspend"};

// Reading the cases: web-2's connecting tunnel leaves web as idle, so tunnels match on the whole
// name, not on a prefix. One connected tunnel swaps test-iap for disconnect-all. Any connecting
// tunnel of web disables every button and shows the progress bar. A STOPPING VM with an error
// tunnel is offered the same as a TERMINATED one, test-iap and start, so an error tunnel does not
// enable disconnect-all. A SUSPENDED VM adds resume.
INSTANTIATE_TEST_SUITE_P(
    States, OverviewEnabling,
    ::testing::Values(
        EnablingCase{"running without tunnels", "RUNNING", {}, kRunningIdle, false},
        EnablingCase{"a namesake's tunnel does not count",
                     "RUNNING",
                     {{"proj-a:zone-a:web-2:22", state::TunnelStatus::connecting}},
                     kRunningIdle,
                     false},
        EnablingCase{
            "running and connected",
            "RUNNING",
            {{"proj-a:zone-a:web:22", state::TunnelStatus::connected}},
            {"overview-rdp", "overview-vnc", "overview-ssh", "overview-sftp",
             "overview-custom-tunnel", "overview-database", "overview-sshfs", "overview-winpass",
             "overview-disconnect-all", "overview-stop", "overview-reset", "overview-suspend"},
            false},
        EnablingCase{"a tunnel still connecting disables everything",
                     "RUNNING",
                     {{"proj-a:zone-a:web:22", state::TunnelStatus::connected},
                      {"proj-a:zone-a:web:3389", state::TunnelStatus::connecting}},
                     {},
                     true},
        EnablingCase{
            "terminated", "TERMINATED", {}, {"overview-test-iap", "overview-start"}, false},
        EnablingCase{"stopping",
                     "STOPPING",
                     {{"proj-a:zone-a:web:22", state::TunnelStatus::error}},
                     {"overview-test-iap", "overview-start"},
                     false},
        EnablingCase{"suspended",
                     "SUSPENDED",
                     {},
                     {"overview-test-iap", "overview-start", "overview-resume"},
                     false}));

TEST_F(OverviewTest, ADisabledActionSaysWhyInTheVmsOwnWords) {
  openOverview(detailedVm("TERMINATED"));
  ASSERT_FALSE(enabled("overview-ssh"));
  // Each tooltip names the VM and its status, then says what the action needs.
  EXPECT_EQ(byName("overview-ssh")->get_tooltip_text(), "web is TERMINATED: start it to connect");
  EXPECT_EQ(byName("overview-stop")->get_tooltip_text(),
            "web is TERMINATED: only a running VM can do this");
  EXPECT_EQ(byName("overview-resume")->get_tooltip_text(),
            "web is TERMINATED: only a suspended VM can be resumed");
}

TEST_F(OverviewTest, AnActionWaitingForATunnelSaysSo) {
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connecting)}});
  openOverview(detailedVm("RUNNING"));
  ASSERT_FALSE(enabled("overview-ssh"));
  EXPECT_EQ(byName("overview-ssh")->get_tooltip_text(),
            "A tunnel to web is still connecting: wait until it is connected");
  // Start's tooltip gives the VM's status rather than the connecting tunnel.
  EXPECT_EQ(byName("overview-start")->get_tooltip_text(), "web is RUNNING already");
}

TEST_F(OverviewTest, ShowsTheRecordAsItWasWhenOpened) {
  openOverview();
  // Every value below comes from the record detailedVm builds.
  EXPECT_EQ(textOf("overview-name"), "web");
  EXPECT_EQ(textOf("overview-project"), "proj-a");
  EXPECT_EQ(textOf("overview-machine-type"), "e2-medium");
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  RUNNING");
  EXPECT_EQ(textOf("resource-cpu"), "2 vCPUs");
  EXPECT_EQ(textOf("resource-ram"), "3.8 GB");
  EXPECT_EQ(textOf("resource-disk"), "20 GB");
  EXPECT_TRUE(shown("flag-os-login"));
  EXPECT_FALSE(shown("flag-windows"));
  Gtk::Widget* labels = byName("overview-labels");
  ASSERT_NE(labels, nullptr);
  EXPECT_TRUE(ui::findByText(*labels, "team: web"));
  EXPECT_TRUE(ui::findByText(*labels, "env: prod"));
  // With no tunnel of the VM in the table, the heading is not shown at all.
  EXPECT_FALSE(shown("overview-tunnels")) << "no heading without tunnels";
}

TEST_F(OverviewTest, WhatTheRecordLacksIsShownAsMissingOrLeftOut) {
  // vm() gives a record without resources, flags or labels; isWindows is set by hand so that only
  // the Windows flag shows.
  state::ProjectAwareInstance bare = vm("web");
  bare.instance.isWindows = true;
  openOverview(bare);
  EXPECT_EQ(textOf("resource-cpu"), "N/A");
  EXPECT_EQ(textOf("resource-ram"), "N/A");
  EXPECT_EQ(textOf("resource-disk"), "N/A");
  EXPECT_FALSE(shown("flag-os-login"));
  EXPECT_TRUE(shown("flag-windows"));
  EXPECT_FALSE(shown("overview-labels"));
}

TEST_F(OverviewTest, ListsTheTunnelsOfItsInstanceNameInTableOrder) {
  openOverview();
  setTable({{"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connected, 3389, 40389)},
            {"proj-a:zone-a:web-2:22", tunnelIn(state::TunnelStatus::connected)},
            {"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)}});
  ASSERT_TRUE(shown("overview-tunnels"));
  std::vector<std::string> cards;
  for (Gtk::Widget* card : ui::findAll(*byName("overview-tunnels"), [](Gtk::Widget& w) {
         // Only widgets whose names start with "tunnel-health-" count as cards.
         return w.get_name().raw().starts_with("tunnel-health-");
       })) {
    cards.push_back(card->get_name());
  }
  EXPECT_EQ(cards, (std::vector<std::string>{"tunnel-health-proj-a:zone-a:web:3389",
                                             "tunnel-health-proj-a:zone-a:web:22"}));
  setTable({});
  // Emptying the table hides the heading again.
  EXPECT_FALSE(shown("overview-tunnels")) << "the last tunnel gone takes the heading with it";
}

// One lifecycle button, the status it needs, and the operation and snackbar it leads to.
struct LifecycleCase {
  const char* button;
  const char* status;
  const char* confirmTitle;  // none: no confirmation
  const char* operation;     // the REST variant, tried first
  const char* success;
};

void PrintTo(const LifecycleCase& c, std::ostream* out) {
  *out << c.button;
}

class OverviewLifecycle : public OverviewTest,
                          public ::testing::WithParamInterface<LifecycleCase> {};

// A single reply is queued for the operation, so a call that slipped through the cancel would use
// it up and the final count would show it.
TEST_P(OverviewLifecycle, RunsTheOperationAfterItsConfirmationAndSaysSo) {
  const LifecycleCase& c = GetParam();
  core().replyUnit(testing::op(c.operation));
  openOverview(detailedVm(c.status));
  if (c.confirmTitle != nullptr) {
    press(c.button);
    ASSERT_TRUE(shown("overview-confirm-dialog"));
    EXPECT_TRUE(byText(c.confirmTitle));
    press("overview-confirm-cancel");
    // Cancelling leaves the operation uncalled.
    EXPECT_EQ(core().callCount(testing::op(c.operation)), 0) << "cancelled: nothing runs";
  }
  press(c.button);
  if (c.confirmTitle != nullptr) press("overview-confirm-ok");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == c.success; })) << snackbar();
  // Exactly one call: the confirmed one.
  EXPECT_EQ(core().callCount(testing::op(c.operation)), 1);
}

// Start and resume run without asking, while stop, reset and suspend each ask first.
INSTANTIATE_TEST_SUITE_P(
    Operations, OverviewLifecycle,
    ::testing::Values(LifecycleCase{"overview-start", "TERMINATED", nullptr,
                                    "startInstanceClientLib", "Instance started successfully!"},
                      LifecycleCase{"overview-stop", "RUNNING", "Stop Instance",
                                    "stopInstanceClientLib", "Instance stopped successfully!"},
                      LifecycleCase{"overview-reset", "RUNNING", "Reset Instance",
                                    "resetInstanceClientLib", "Instance reset successfully!"},
                      LifecycleCase{"overview-suspend", "RUNNING", "Suspend Instance",
                                    "suspendInstanceClientLib", "Instance suspended successfully!"},
                      LifecycleCase{"overview-resume", "SUSPENDED", nullptr,
                                    "resumeInstanceClientLib", "Instance resumed successfully!"}));

TEST_F(OverviewTest, StopClosesTheVmsTunnelsBeforeItStopsTheVm) {
  // Two replies are queued for stopConnection, one for each of web's two tunnels. The stop
  // operation is held so the state can be seen before it answers.
  core().replyUnit(testing::op("stopConnection"));
  core().replyUnit(testing::op("stopConnection"));
  core().hold(testing::op("stopInstanceClientLib"));
  core().replyUnit(testing::op("stopInstanceClientLib"));
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)},
            {"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connected, 3389)}});
  press("overview-stop");
  EXPECT_TRUE(holds("overview-confirm-dialog",
                    "Are you sure you want to stop web?\n\nThis will disconnect all active "
                    "tunnels and shut down the instance."));
  press("overview-confirm-ok");
  // The held stop has been called. By then both tunnels were already closed and the table emptied,
  // which shows the tunnels go first.
  ASSERT_TRUE(
      pumpUntil([&] { return core().callCount(testing::op("stopInstanceClientLib")) == 1; }));
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 2);
  EXPECT_TRUE(tunnels().state().empty());
  EXPECT_EQ(snackbar(), "Stopping instance… This may take a few minutes.");
  core().releaseOne(testing::op("stopInstanceClientLib"));
  EXPECT_TRUE(pumpUntil([&] { return snackbar() == "Instance stopped successfully!"; }));
  // No project list holds the VM, so the record the tab was opened with stays and nothing reads
  // the instance again.
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  RUNNING")
      << "no list holds the VM: the record it was opened with stays";
  EXPECT_EQ(core().callCount(testing::op("getInstanceGcloud")), 0);
}

TEST_F(OverviewTest, AfterAStopTheTabShowsTheStoppedVmAndOffersOnlyWhatFitsIt) {
  listProjectA({detailedVm().instance});
  GcpInstance stopped = detailedVm().instance;
  stopped.status = "TERMINATED";
  core().replyUnit(testing::op("stopInstanceClientLib"));
  // After a stop, the single record is read again with getInstanceGcloud. Here it answers
  // TERMINATED.
  core().replyValue(testing::op("getInstanceGcloud"), stopped);
  openOverview();
  press("overview-stop");
  press("overview-confirm-ok");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Instance stopped successfully!"; }))
      << snackbar();
  // The success message is checked only after the status line already reads TERMINATED.
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  TERMINATED")
      << "the success is told once the tab shows it";
  EXPECT_TRUE(enabled("overview-start"));
  for (const char* button : {"overview-stop", "overview-suspend", "overview-reset", "overview-ssh",
                             "overview-rdp", "overview-sftp"}) {
    EXPECT_FALSE(enabled(button)) << button;
  }
  // The instance list is not fetched again; only the single record is.
  EXPECT_EQ(core().callCount(testing::op("listInstances")), 0) << "the one record was read again";
}

TEST_F(OverviewTest, TheTabFollowsTheListsRecordOfItsVm) {
  listProjectA({detailedVm().instance});
  openOverview();
  GcpInstance changed = detailedVm("SUSPENDED").instance;
  changed.machineType = "e2-standard-4";
  changed.labels = wire::makeList<wire::StringPair>({{"team", "db"}});
  GcpInstance other = vm("web-2").instance;
  // As a listing (an auto-refresh, say) leaves them.
  listProjectA({other, changed});
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  SUSPENDED");
  EXPECT_EQ(textOf("overview-machine-type"), "e2-standard-4");
  EXPECT_TRUE(holds("overview-labels", "team: db"));
  EXPECT_FALSE(holds("overview-labels", "env: prod"));
  // SUSPENDED offers both resume and start, and nothing that needs a running VM.
  EXPECT_TRUE(enabled("overview-resume"));
  EXPECT_TRUE(enabled("overview-start"));
  EXPECT_FALSE(enabled("overview-ssh"));
  EXPECT_FALSE(enabled("overview-stop"));
  EXPECT_FALSE(shown("overview-gone"));

  // Focused again from the tree, the tab is the up-to-date one.
  workspace().openOverview(detailedVm());
  settle();
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  SUSPENDED");
}

TEST_F(OverviewTest, AVmItsProjectsListNoLongerHoldsSaysSo) {
  listProjectA({detailedVm().instance});
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)}});
  // A list on its way or failed tells nothing of the VM.
  listProjectA({}, state::ProjectLoadState::loading());
  EXPECT_FALSE(shown("overview-gone"));
  listProjectA({}, state::ProjectLoadState::failed("NativeError(network unreachable)"));
  EXPECT_FALSE(shown("overview-gone"));

  // Only a loaded list that lacks web marks the tab gone.
  listProjectA({vm("web-2").instance});
  ASSERT_TRUE(shown("overview-gone"));
  EXPECT_TRUE(
      holds("overview-gone", "web no longer exists in proj-a. This page shows it as last seen."));
  EXPECT_EQ(textOf("overview-zone-status"), "zone-a  •  RUNNING") << "as last seen";
  std::set<std::string> enabledButtons;
  for (const std::string& button : kOwnButtons) {
    if (enabled(button)) enabledButtons.insert(button);
  }
  // The connected tunnel left from before is all that can still be acted on, so disconnect-all is
  // the only enabled button.
  EXPECT_EQ(enabledButtons, std::set<std::string>{"overview-disconnect-all"})
      << "only its leftover tunnels can still be closed";

  // A list that holds the VM again clears the notice and brings back its actions.
  listProjectA({detailedVm().instance});
  EXPECT_FALSE(shown("overview-gone")) << "back in its list";
  EXPECT_TRUE(enabled("overview-stop"));
}

// Cancel has the focus, so neither Escape nor Enter runs the operation; only its button does.
TEST_F(OverviewTest, AConfirmationIsCancelledByEscapeAndByEnterAndGivenByItsButton) {
  core().replyUnit(testing::op("resetInstanceClientLib"));
  openOverview();
  press("overview-reset");
  ASSERT_TRUE(shown("overview-confirm-dialog"));
  // Escape closes reset's confirmation without running anything.
  pressKey(GDK_KEY_Escape);
  EXPECT_FALSE(shown("overview-confirm-dialog"));
  for (const char* button : {"overview-stop", "overview-reset", "overview-suspend"}) {
    SCOPED_TRACE(button);
    press(button);
    ASSERT_TRUE(shown("overview-confirm-dialog"));
    // Cancel holds the focus, so Return activates Cancel.
    EXPECT_TRUE(byName("overview-confirm-cancel")->is_focus());
    pressKey(GDK_KEY_Return);
    // A button pressed by keyboard answers once GTK has shown it pressed.
    EXPECT_TRUE(pumpUntil([&] { return !shown("overview-confirm-dialog"); }));
  }
  settle();
  // None of the three operations ran from the keyboard, though reset has a reply queued for it.
  EXPECT_EQ(core().callCount(testing::op("resetInstanceClientLib")), 0);
  EXPECT_EQ(core().callCount(testing::op("stopInstanceClientLib")), 0);
  EXPECT_EQ(core().callCount(testing::op("suspendInstanceClientLib")), 0);
  press("overview-reset");
  // Only the OK button runs the operation, once.
  press("overview-confirm-ok");
  EXPECT_TRUE(pumpUntil([&] { return snackbar() == "Instance reset successfully!"; }))
      << snackbar();
  EXPECT_EQ(core().callCount(testing::op("resetInstanceClientLib")), 1);
}

TEST_F(OverviewTest, AFailedOperationIsShownWithItsPrintedForm) {
  // The REST variant is tried first and refused, so the other start operation runs next. Its
  // error, in printed form, is what the snackbar shows: "quota exceeded" becomes "GCP quota
  // exceeded.".
  core().replyNativeError(testing::op("startInstanceClientLib"), "REST refused");
  core().replyNativeError(testing::op("startInstance"), "quota exceeded");
  openOverview(detailedVm("TERMINATED"));
  press("overview-start");
  EXPECT_TRUE(pumpUntil([&] {
    return snackbar() == "Failed to start instance: GCP quota exceeded.";
  })) << snackbar();
}

TEST_F(OverviewTest, ClosingTheTabMidOperationShowsNothingMore) {
  // The start is held so the tab can be closed while the operation is still running.
  core().hold(testing::op("startInstanceClientLib"));
  core().replyUnit(testing::op("startInstanceClientLib"));
  const std::string id = workspace().openOverview(detailedVm("TERMINATED"));
  settle();
  press("overview-start");
  EXPECT_EQ(snackbar(), "Starting instance… This may take a few minutes.");
  workspace().close(id);
  settle();
  core().releaseOne(testing::op("startInstanceClientLib"));
  settle();
  // The result that arrives after the tab closed changes nothing, so the last message is still the
  // in-progress one.
  EXPECT_EQ(snackbar(), "Starting instance… This may take a few minutes.");
}

// windows selects the port the check tests: 3389 for a Windows VM, 22 otherwise.
struct IapCase {
  const char* what;
  bool windows;
  int port;
};

void PrintTo(const IapCase& c, std::ostream* out) {
  *out << c.what;
}

class OverviewIapCheck : public OverviewTest, public ::testing::WithParamInterface<IapCase> {};

TEST_P(OverviewIapCheck, TestsAPortTheVmServesAndClosesItsTunnelAfterwards) {
  // The held startConnection keeps the test tunnel opening long enough to see the progress bar.
  core().hold(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40100});
  core().replyUnit(testing::op("stopConnection"));
  openOverview(detailedVm("RUNNING", GetParam().windows));
  press("overview-test-iap");
  EXPECT_EQ(snackbar(), "Testing IAP connection… This verifies if IAP is properly configured.");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  EXPECT_EQ(startedPort(), GetParam().port);
  EXPECT_TRUE(shown("overview-progress")) << "busy while the test tunnel opens";
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("stopConnection")) == 1; }));
  // The test tunnel is closed with the same project, zone, name and port it was opened with.
  EXPECT_EQ(stopped(), (torvane::testing::TunnelCall{"proj-a", "zone-a", "web", GetParam().port}));
  EXPECT_TRUE(pumpUntil([&] { return tunnels().state().empty(); }));
  EXPECT_EQ(snackbar(), "IAP connection works: a tunnel to port " +
                            std::to_string(GetParam().port) + " opened.");
  // Once the test tunnel has gone, test-iap stands in the grid again in place of disconnect-all.
  EXPECT_TRUE(shown("overview-test-iap")) << "nothing connected is left";
}

INSTANTIATE_TEST_SUITE_P(Platforms, OverviewIapCheck,
                         ::testing::Values(IapCase{"linux", false, 22},
                                           IapCase{"windows", true, 3389}));

// Whether the window's frame clock runs its update phase on a frame that only a redraw asked for,
// as it does on every frame while a widget animates. The first frame may still answer what was
// asked before; the second tells.
bool updatesOnEveryFrame(Gtk::Widget& shown) {
  // Two counters are hooked to the frame clock: one for update phases and one for finished paints.
  GdkFrameClock* frames = gtk_widget_get_frame_clock(shown.gobj());
  struct Count {
    int updates = 0;
    int painted = 0;
  } count;
  const gulong update = g_signal_connect_swapped(
      frames, "update", G_CALLBACK(+[](Count* c) { ++c->updates; }), &count);
  const gulong painted = g_signal_connect_swapped(
      frames, "after-paint", G_CALLBACK(+[](Count* c) { ++c->painted; }), &count);
  bool updated = false;
  // A redraw is queued on each of two frames, and the main loop runs until that frame has painted.
  // Updates are counted afresh for each frame, so the result is the second frame's.
  for (int frame = 1; frame <= 2; ++frame) {
    count.updates = 0;
    gtk_widget_queue_draw(GTK_WIDGET(shown.get_toplevel()->gobj()));
    while (count.painted < frame) g_main_context_iteration(nullptr, TRUE);
    updated = count.updates > 0;
  }
  // The handlers are removed before count, a local, goes out of scope.
  g_signal_handler_disconnect(frames, update);
  g_signal_handler_disconnect(frames, painted);
  return updated;
}

TEST_F(OverviewTest, TheProgressBarStopsAnimatingOnceItIsHidden) {
  core().hold(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40100});
  core().replyUnit(testing::op("stopConnection"));
  OverviewTab& tab = openOverview(detailedVm("RUNNING"));
  press("overview-test-iap");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  ASSERT_TRUE(shown("overview-progress"));
  // The fake clock is moved on 500 ms before frames are measured.
  clock_.advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(updatesOnEveryFrame(tab)) << "a pulsed bar moves on every frame";
  core().releaseOne(testing::op("startConnection"));
  // The tunnel opens and is closed again, which ends the check and hides the bar.
  ASSERT_TRUE(pumpUntil([&] { return tunnels().state().empty(); }));
  EXPECT_FALSE(shown("overview-progress"));
  // Other animations (the snackbar's) end by themselves; a hidden bar's would not.
  EXPECT_TRUE(pumpUntil([&] { return !updatesOnEveryFrame(tab); }))
      << "nothing is drawn, yet the window still wakes on every frame";
}

TEST_F(OverviewTest, AFailedIapCheckLeavesTheCardThatSaysWhy) {
  // A failure of kind instance_not_running with the CLI's prefixed text.
  core().replyTunnelFailure(testing::op("startConnection"), "instance_not_running",
                            "ERROR: (gcloud.compute.start-iap-tunnel) The VM is TERMINATED");
  openOverview();
  press("overview-test-iap");
  ASSERT_TRUE(pumpUntil([&] { return shown("tunnel-health-proj-a:zone-a:web:22"); }));
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), "Unhealthy");
  EXPECT_EQ(textOf("health-reason-proj-a:zone-a:web:22"), "The instance is not running.");
  // The card shows the failure's text without the "ERROR: (gcloud.compute.start-iap-tunnel) "
  // prefix, and the reason comes from the kind.
  EXPECT_EQ(textOf("health-error-proj-a:zone-a:web:22"), "The VM is TERMINATED");
  EXPECT_TRUE(pumpUntil([&] {
    return snackbar() == "IAP check failed: no tunnel to port 22 could be opened.";
  })) << snackbar();
  // No tunnel opened, so there is none to close.
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
}

TEST_F(OverviewTest, DisconnectAllRemovesEveryTunnelOfTheVmWithoutAsking) {
  core().replyUnit(testing::op("stopConnection"));
  core().replyUnit(testing::op("stopConnection"));
  openOverview();
  // Two tunnels belong to web and one to db; db's must survive.
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)},
            {"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connected, 3389)},
            {"proj-a:zone-a:db:22", tunnelIn(state::TunnelStatus::connected)}});
  press("overview-disconnect-all");
  // Disconnect all asks for no confirmation.
  EXPECT_FALSE(shown("overview-confirm-dialog"));
  ASSERT_TRUE(pumpUntil([&] { return tunnels().state().size() == 1; }));
  EXPECT_TRUE(tunnels().state().find("proj-a:zone-a:db:22"));
  // With none of web's tunnels left, test-iap stands in the grid again.
  EXPECT_TRUE(shown("overview-test-iap"));
}

TEST_F(OverviewTest, ACustomTunnelThatIapRefusesSaysWhyOnItsCard) {
  const std::string refusal =
      "Error while connecting [4033: 'not authorized']. The caller lacks the permission "
      "iap.tunnelInstances.accessViaIAP on the instance.";
  // permission_denied gives a fixed reason on the card. The refusal, which has no CLI prefix, is
  // shown word for word as the error.
  core().replyTunnelFailure(testing::op("startConnection"), "permission_denied", refusal);
  openOverview();
  press("overview-custom-tunnel");
  press("port-preset-5432");
  press("custom-tunnel-connect");
  ASSERT_TRUE(pumpUntil([&] { return shown("health-reason-proj-a:zone-a:web:5432"); }));
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:5432"), "Unhealthy");
  EXPECT_EQ(textOf("health-reason-proj-a:zone-a:web:5432"),
            "Permission denied. The account needs the IAP-secured Tunnel User role.");
  EXPECT_EQ(textOf("health-error-proj-a:zone-a:web:5432"), refusal);
}

TEST_F(OverviewTest, ACustomTunnelOpensThePortChosenInItsDialog) {
  core().replyValue(testing::op("startConnection"), uint16_t{40200});
  openOverview();
  press("overview-custom-tunnel");
  ASSERT_TRUE(shown("custom-tunnel-dialog"));
  press("port-preset-5432");
  press("custom-tunnel-connect");
  // The snackbar says which port is coming before the tunnel answers.
  EXPECT_EQ(snackbar(), "Creating tunnel to port 5432…");
  ASSERT_TRUE(pumpUntil([&] { return shown("tunnel-health-proj-a:zone-a:web:5432"); }));
  EXPECT_EQ(startedPort(), 5432);
  EXPECT_TRUE(
      pumpUntil([&] { return textOf("health-verdict-proj-a:zone-a:web:5432") == "Healthy"; }));
}

// header is the prefix of the subtitle widget's name, so "database" is read from
// "database-subtitle".
struct ToolCase {
  const char* button;
  const char* dialog;
  const char* header;
};

void PrintTo(const ToolCase& c, std::ostream* out) {
  *out << c.button;
}

class OverviewTool : public OverviewTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(OverviewTool, OpensTheToolOfTheTabsVm) {
  openOverview(detailedVm("RUNNING", true));
  press(GetParam().button);
  ASSERT_TRUE(pumpUntil([&] { return shown(GetParam().dialog); }));
  EXPECT_EQ(textOf(std::string(GetParam().header) + "-subtitle"), "web");
  // Opening the tool makes no startConnection call from the tab.
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 0)
      << "the tool opens its own tunnels";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, OverviewTool,
    ::testing::Values(ToolCase{"overview-database", "database-connection-panel", "database"},
                      ToolCase{"overview-winpass", "windows-credentials-dialog", "windows"}));

TEST_F(OverviewTest, MountSshfsUsesTheVmsConnectedSshTunnel) {
  openOverview();
  // The connected SSH tunnel's local port, 40077, is the one the dialog must name.
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected, 22, 40077)}});
  press("overview-sshfs");
  ASSERT_TRUE(pumpUntil([&] { return shown("sshfs-mount-dialog"); }));
  EXPECT_NE(textOf("sshfs-info-text").find("40077"), std::string::npos)
      << textOf("sshfs-info-text");
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 0);
  // No tunnel is created, so the snackbar never says one is.
  EXPECT_NE(snackbar(), "Creating SSH tunnel for SSHFS mount…");
}

TEST_F(OverviewTest, MountSshfsOpensAnSshTunnelFirstWhenTheVmHasNone) {
  core().hold(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40300});
  openOverview();
  // Only an RDP tunnel is up, so the mount needs a new tunnel on port 22.
  setTable({{"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connected, 3389, 40089)}});
  press("overview-sshfs");
  EXPECT_EQ(snackbar(), "Creating SSH tunnel for SSHFS mount…");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  EXPECT_EQ(startedPort(), 22);
  EXPECT_FALSE(shown("sshfs-mount-dialog")) << "not before the tunnel is up";
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return shown("sshfs-mount-dialog"); }));
  // The dialog names the new tunnel's local port, 40300.
  EXPECT_NE(textOf("sshfs-info-text").find("40300"), std::string::npos)
      << textOf("sshfs-info-text");
}

TEST_F(OverviewTest, MountSshfsSaysSoWhenNoTunnelOpensAndShowsNothingOnceTheTabIsClosed) {
  // As the CLI says it when nothing listens on the VM's port.
  core().replyTunnelFailure(testing::op("startConnection"), "firewall_blocked",
                            "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting "
                            "[4003: 'failed to connect to backend'].");
  openOverview();
  press("overview-sshfs");
  EXPECT_TRUE(pumpUntil([&] {
    return snackbar() == "Failed to create SSH tunnel for SSHFS mount.";
  })) << snackbar();
  EXPECT_FALSE(shown("sshfs-mount-dialog"));
  // The tunnel's card says why.
  EXPECT_EQ(textOf("health-reason-proj-a:zone-a:web:22"),
            "The VM did not accept IAP's connection to this port: nothing may listen on it, or a "
            "firewall rule may keep IAP out (allow ingress from 35.235.240.0/20).");
  // Here too the CLI prefix is cut from the error shown on the card.
  EXPECT_EQ(textOf("health-error-proj-a:zone-a:web:22"),
            "Error while connecting [4003: 'failed to connect to backend'].")
      << "the VM's end refused; the user's network is not to blame";

  // The failure reply is dropped and a held success is queued in its place. The table is then
  // emptied before the second press starts a second connection.
  core().clearReplies(testing::op("startConnection"));
  core().hold(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40301});
  setTable({});
  press("overview-sshfs");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 2; }));
  // The overview is the only open tab, so closing the front session closes it while the tunnel is
  // still held.
  workspace().close(value().sessions.front().id);
  settle();
  core().releaseOne(testing::op("startConnection"));
  settle();
  // The tunnel that opens after the tab has closed brings up no dialog.
  EXPECT_FALSE(shown("sshfs-mount-dialog"));
}

TEST_F(OverviewTest, SshAndSftpOpenTheirTabsAndAreRemembered) {
  // One getUsername error for each of the two tabs that open, so neither tab gets further than
  // that.
  core().replyNativeError(testing::op("getUsername"), "not in this test");
  core().replyNativeError(testing::op("getUsername"), "not in this test");
  openOverview();
  press("overview-ssh");
  press("overview-sftp");
  std::vector<state::SessionType> types;
  for (const state::WorkspaceSession& session : value().sessions) types.push_back(session.type);
  // The new tabs open after the overview, in the order their buttons were pressed.
  EXPECT_EQ(types,
            (std::vector<state::SessionType>{state::SessionType::overview, state::SessionType::ssh,
                                             state::SessionType::sftp}));
  ASSERT_TRUE(
      pumpUntil([&] { return container().read(state::connectionHistoryProvider).size() == 1; }));
  const state::ConnectionHistoryEntry entry =
      container().read(state::connectionHistoryProvider).front();
  // The SFTP entry, the later of the two, replaces the SSH one, because history keeps one entry
  // per project, zone and name.
  EXPECT_EQ(entry.connectionType, "sftp") << "one entry per instance, the newest";
  EXPECT_EQ(entry.uniqueKey(), "proj-a:zone-a:web");
  EXPECT_TRUE(entry.success);
}

// A tool button, its dialog, the subtitle it must show and the first native call it makes.
struct ToolButtonCase {
  const char* button;
  const char* dialog;
  const char* subtitle;
  // The first native call of the dialog, which names the VM.
  const char* operation;
};

// The tools need no tunnel, so they stay pressable whatever the VM's state and tunnels are; each
// opens its dialog for the tab's VM.
TEST_F(OverviewTest, ToolButtonsOpenTheirDialogForTheVmInEveryState) {
  // Each tool's first call is held, so its dialog stays open with the call pending.
  core().hold(testing::op("getSerialOutput"));
  core().hold(testing::op("runDoctor"));
  core().hold(testing::op("listSnapshots"));
  const std::vector<ToolButtonCase> cases = {
      {"overview-diagnostics", "diagnostics-panel", "web (zone-a)", "getSerialOutput"},
      {"overview-doctor", "connectivity-doctor", "web", "runDoctor"},
      {"overview-snapshots", "snapshot-manager-dialog", "web  ·  zone-a", "listSnapshots"},
  };
  const std::vector<std::string> subtitleNames = {"diagnostics-panel-subtitle", "doctor-subtitle",
                                                  "snapshot-manager-subtitle"};
  // What a screen reader calls the dialog: its header's title.
  const std::vector<std::string> titles = {"VM Diagnostics", "Connectivity Doctor", "VM Snapshots"};
  // The expected start of each call's arguments: the project, the zone and the name, each encoded
  // on its own and joined in that order.
  torvane::testing::Bytes vmArguments;
  for (const std::string part : {"proj-a", "zone-a", "web"}) {
    const torvane::testing::Bytes encoded = torvane::testing::encodeValue(part);
    vmArguments.insert(vmArguments.end(), encoded.begin(), encoded.end());
  }
  // A connecting tunnel keeps every button that needs one insensitive.
  setTable({{"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connecting)}});
  openOverview(detailedVm("TERMINATED"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ToolButtonCase& c = cases[i];
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(enabled(c.button));
    press(c.button);
    ASSERT_TRUE(pumpUntil([&] { return shown(c.dialog); }));
    EXPECT_EQ(textOf(subtitleNames[i]), c.subtitle);
    AtkObject* card = gtk_widget_get_accessible(byName(c.dialog)->gobj());
    // Each dialog has the dialog role, and its accessible name is its header's title.
    EXPECT_EQ(atk_object_get_role(card), ATK_ROLE_DIALOG);
    EXPECT_STREQ(atk_object_get_name(card), titles[i].c_str());
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.operation)) == 1; }));
    const torvane::testing::Bytes sent = core().callArguments(testing::op(c.operation));
    ASSERT_GE(sent.size(), vmArguments.size());
    // The sent bytes must begin with exactly the three encoded parts.
    EXPECT_TRUE(std::equal(vmArguments.begin(), vmArguments.end(), sent.begin()))
        << "the project, the zone and the name come first, in this order";
    // Each dialog is cancelled before the next button is pressed.
    root().cancelAllDialogs();
    settle();
  }
  EXPECT_FALSE(enabled("overview-start")) << "the connecting tunnel still holds the others back";
}

TEST_F(OverviewTest, SpeaksSpanishAndRewordsInPlace) {
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)}});
  // Switching the language rewords the open tab in place, without reopening it.
  useSpanish(true);
  settle();
  EXPECT_TRUE(byText("Recursos de la instancia"));
  EXPECT_TRUE(byText("Túneles activos"));
  // The Spanish CPU text drops the plural s.
  EXPECT_EQ(textOf("resource-cpu"), "2 vCPU");
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), "Saludable");
  EXPECT_TRUE(holds("overview-rdp", "Conectar RDP"));
  EXPECT_TRUE(holds("overview-disconnect-all", "Desconectar todos los túneles"));
  // Switching back to English restores the English wording in the same tab.
  useSpanish(false);
  settle();
  EXPECT_TRUE(holds("overview-rdp", "Connect RDP"));
}

}  // namespace
}  // namespace torvane::app::features::workspace
