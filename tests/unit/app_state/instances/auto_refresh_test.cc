// Auto-refresh: on and off with the stored switch, the 30 s reload of the projects the tree shows,
// the notices of changed statuses, and switching off when every project refuses the listing.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/state/instances/auto_refresh.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/app_state/log_capture.h"
#include "tests/fixtures/app_state/recorded_notifications.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::testing {
namespace {

using app::state::MultiProjectState;
using app::state::ProjectLoadState;

// Sets only name, status and zone. The default zone "zone-a" shows up in status keys as
// "<project>:zone-a:<name>".
GcpInstance instance(std::string name, std::string status, std::string zone = "zone-a") {
  GcpInstance i;
  i.name = std::move(name);
  i.status = std::move(status);
  i.zone = std::move(zone);
  return i;
}

// The projects selected in this order, each loaded with its list or failed with its text.
struct ProjectOutcome {
  std::string id;
  std::vector<GcpInstance> instances;
  // When set, the project is recorded as failed with this text and its instance list is ignored.
  std::optional<std::string> error = std::nullopt;
};

// Keeps the given order in selectedProjectIds and records each project as loaded or failed.
// projectStates is replaced by the result of with() at each step rather than changed in place.
app::state::MultiProjectState projectsOf(const std::vector<ProjectOutcome>& outcomes) {
  MultiProjectState state;
  for (const ProjectOutcome& outcome : outcomes) {
    state.selectedProjectIds.push_back(outcome.id);
    state.projectStates = state.projectStates.with(
        outcome.id, outcome.error ? ProjectLoadState::failed(*outcome.error)
                                  : ProjectLoadState::loaded(outcome.instances));
  }
  return state;
}

// Injects every dependency of the notifier as a lambda over the fixture's fields, so tests drive
// the stored switch, the reload answers and the shown projects directly.
class AutoRefreshTest : public ::testing::Test {
 protected:
  app::state::AutoRefreshNotifier& refresher() { return container.notifier(provider); }
  app::state::AutoRefreshState current() { return container.read(provider); }

  // What the next reloads leave the projects as, in turn; the last stays.
  void reloadsGive(std::vector<ProjectOutcome> outcomes) {
    // The first queued answer is also what the first reload shows. Tests that need that state
    // before enabling copy answers.front() into shown.
    answers.push_back(projectsOf(outcomes));
  }

  // One timer period and the reload it starts.
  void reload() {
    // Advancing by storedInterval fires the pending timer, and pumpPending then runs the reload
    // and what follows it.
    clock.advance(storedInterval);
    pumpPending();
  }

  // The stored switch takes a value, and tells the holder as the store tells its listeners.
  void changeStored(bool on) {
    // Only notifies once the notifier has subscribed through followStoredSwitch. Before that, the
    // change just sets the value read at construction.
    storedSwitch = on;
    if (storedChanged) storedChanged(on);
  }
  // The settings dialog changes the stored switch.
  void storeFromSettings(bool on) {
    changeStored(on);
    pumpPending();
  }

  async::FakeClock clock;
  RecordedNotifications notifications{clock};
  DebugLogCapture logs;
  bool storedSwitch = false;
  // Listener handed over through followStoredSwitch; it stays empty until the provider is first
  // read.
  std::function<void(bool)> storedChanged;
  // Reported by followStoredInterval, whose change callback is dropped, so the interval stays 30 s
  // throughout.
  std::chrono::seconds storedInterval{30};
  // Every value passed to storeSwitch, in order, so tests can check which actions persist the
  // switch.
  std::vector<bool> stores;
  // What the tree shows before any reload: proj-a, loaded with no instances.
  app::state::MultiProjectState shown = projectsOf({{"proj-a", {}}});
  // Consumed by reloadShownProjects: the front becomes shown and is popped only while more than
  // one remains, so the last answer repeats on every later reload.
  std::deque<app::state::MultiProjectState> answers;
  int reloads = 0;
  // Completes the reload in flight when set; reloads end at once otherwise.
  std::optional<async::Completer<void>> slowReload;
  // Each container that reads this provider constructs its own notifier, wired to this fixture's
  // fields.
  state::NotifierProvider<app::state::AutoRefreshNotifier> provider{
      "autoRefreshProvider", [this] {
        return std::make_shared<app::state::AutoRefreshNotifier>(
            app::state::AutoRefreshDependencies{
                .notifications = [this]() -> app::services::NotificationService& {
                  return notifications.service();
                },
                .followStoredSwitch =
                    [this](state::Ref&, std::function<void(bool)> changed) {
                      storedChanged = std::move(changed);
                      return storedSwitch;
                    },
                .followStoredInterval =
                    [this](state::Ref&, std::function<void(std::chrono::seconds)>) {
                      return storedInterval;
                    },
                .storeSwitch =
                    [this](state::Ref&, bool on) {
                      stores.push_back(on);
                      changeStored(on);
                      return async::Future<void>::ready();
                    },
                .reloadShownProjects =
                    [this](state::Ref&) {
                      ++reloads;
                      if (!answers.empty()) {
                        shown = answers.front();
                        if (answers.size() > 1) answers.pop_front();
                      }
                      if (slowReload) return slowReload->future();
                      return async::Future<void>::ready();
                    },
                .shownProjects = [this](state::Ref&) { return shown; },
            });
      }};
  // Runs on the fake clock, so timers fire only when the test advances it.
  state::ProviderContainer container{clock};
};

// For each stored value a fresh container constructs a new notifier. Starting enabled arms exactly
// one timer, and starting never writes the switch.
TEST_F(AutoRefreshTest, StartsAsTheStoredSwitchSaysWithThirtySecondsAndNoStatuses) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    storedSwitch = stored;
    state::ProviderContainer fresh{clock};
    const app::state::AutoRefreshState initial = fresh.read(provider);
    EXPECT_EQ(initial.enabled, stored);
    EXPECT_EQ(initial.interval, std::chrono::seconds(30));
    EXPECT_TRUE(initial.lastKnownStates.empty());
    EXPECT_EQ(clock.pendingTimers(), stored ? 1u : 0u);
    EXPECT_TRUE(stores.empty()) << "starting stores nothing";
  }
}

// storeFromSettings changes only the stored switch and the notifier follows it. toggle and enable
// go the other way and write the switch through storeSwitch.
TEST_F(AutoRefreshTest, TheStoredSwitchAndTheHolderTurnTogether) {
  current();
  storeFromSettings(true);
  EXPECT_TRUE(current().enabled) << "switched on in the settings";
  EXPECT_EQ(clock.pendingTimers(), 1u);
  refresher().toggle();
  EXPECT_FALSE(current().enabled);
  EXPECT_EQ(stores, std::vector<bool>{false}) << "the title bar's toggle stores the switch";
  EXPECT_FALSE(storedSwitch);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  refresher().enable();
  EXPECT_EQ(stores, (std::vector<bool>{false, true}));
  EXPECT_TRUE(storedSwitch);
}

// The first reload comes a full interval after enabling, not at once: 29 s gives none, 30 s gives
// one and 60 s gives two.
TEST_F(AutoRefreshTest, ReloadsTheShownProjectsEveryThirtySecondsOnceSwitchedOn) {
  refresher().enable();
  clock.advance(std::chrono::seconds(29));
  pumpPending();
  EXPECT_EQ(reloads, 0);
  clock.advance(std::chrono::seconds(1));
  pumpPending();
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(logs.contains("🔄 Auto-refresh: Refreshing instances for projects proj-a"));
  clock.advance(std::chrono::seconds(30));
  pumpPending();
  EXPECT_EQ(reloads, 2);
}

// One answer per reload: proj-a's vm-1 goes RUNNING, STOPPING, TERMINATED while proj-b's namesake
// stays RUNNING. The first reload only records, so two notices appear, each ending with
// project/zone.
TEST_F(AutoRefreshTest, EachChangedStatusIsAnnouncedOnceForItsOwnProject) {
  // Namesakes in two projects keep statuses of their own.
  reloadsGive(
      {{"proj-a", {instance("vm-1", "RUNNING")}}, {"proj-b", {instance("vm-1", "RUNNING")}}});
  reloadsGive(
      {{"proj-a", {instance("vm-1", "STOPPING")}}, {"proj-b", {instance("vm-1", "RUNNING")}}});
  reloadsGive(
      {{"proj-a", {instance("vm-1", "TERMINATED")}}, {"proj-b", {instance("vm-1", "RUNNING")}}});
  // Shows the first answer before enabling, so the state before the first reload already matches
  // it.
  shown = answers.front();
  refresher().enable();
  reload();
  reload();
  reload();
  EXPECT_EQ(reloads, 3);
  EXPECT_TRUE(logs.contains("🔄 Auto-refresh: Refreshing instances for projects proj-a, proj-b"));
  EXPECT_TRUE(logs.contains("🔔 State change detected: vm-1 RUNNING → STOPPING"));
  ASSERT_EQ(notifications.shown().size(), 2u);
  EXPECT_EQ(notifications.shown()[0].title, "VM State Changed: vm-1");
  EXPECT_EQ(notifications.shown()[0].body, "RUNNING → STOPPING\nproj-a/zone-a");
  EXPECT_EQ(notifications.shown()[1].body, "STOPPING → TERMINATED\nproj-a/zone-a");
  EXPECT_EQ(current().lastKnownStates.at("proj-a:zone-a:vm-1"), "TERMINATED");
  EXPECT_EQ(current().lastKnownStates.at("proj-b:zone-a:vm-1"), "RUNNING");
}

// One failure case: what the second reload returns and whether auto-refresh should still be on
// afterwards.
struct FailedReload {
  const char* name;
  std::vector<ProjectOutcome> outcome;
  bool staysOn;
};

// Prints only the case name in test output.
void PrintTo(const FailedReload& c, std::ostream* out) {
  *out << c.name;
}

class AutoRefreshFailure : public AutoRefreshTest,
                           public ::testing::WithParamInterface<FailedReload> {};

// The first reload succeeds and the second gives the case's outcome. Only when every project's
// error is a permission denial (PERMISSION_DENIED or HTTP 403) is it switched off, stored off and
// left with no timer. One denied project, or network failures everywhere, keep it on. Each project
// error is logged either way.
TEST_P(AutoRefreshFailure, OnlyEveryProjectRefusingSwitchesItOff) {
  reloadsGive({{"proj-a", {instance("vm-1", "RUNNING")}}, {"proj-b", {}}});
  reloadsGive(GetParam().outcome);
  shown = answers.front();
  refresher().enable();
  reload();
  reload();
  EXPECT_EQ(current().enabled, GetParam().staysOn);
  EXPECT_EQ(storedSwitch, GetParam().staysOn) << "the settings show the same";
  EXPECT_EQ(clock.pendingTimers(), GetParam().staysOn ? 1u : 0u);
  if (!GetParam().staysOn) {
    EXPECT_TRUE(
        logs.contains("⚠️ Permission denied during auto-refresh. Disabling auto-refresh to "
                      "prevent API spam."));
  }
  for (const ProjectOutcome& project : GetParam().outcome) {
    if (project.error) {
      EXPECT_TRUE(logs.contains("Error refreshing instances: " + *project.error));
    }
  }
}

// Names each instantiation after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Failures, AutoRefreshFailure,
    ::testing::Values(FailedReload{"EveryProjectDenied",
                                   {{"proj-a", {}, "NativeError(PERMISSION_DENIED: caller)"},
                                    {"proj-b", {}, "NativeError(HTTP 403 Forbidden)"}},
                                   false},
                      FailedReload{"OneProjectDenied",
                                   {{"proj-a", {instance("vm-1", "RUNNING")}},
                                    {"proj-b", {}, "NativeError(PERMISSION_DENIED: caller)"}},
                                   true},
                      FailedReload{"NetworkDown",
                                   {{"proj-a", {}, "NativeError(network unreachable)"},
                                    {"proj-b", {}, "NativeError(network unreachable)"}},
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The failed reload clears proj-a's statuses. TERMINATED on the third reload is therefore recorded
// without a RUNNING → TERMINATED notice.
TEST_F(AutoRefreshTest, AFailedProjectForgetsItsStatusesSoItsNextListOnlyRecords) {
  reloadsGive({{"proj-a", {instance("vm-1", "RUNNING")}}});
  reloadsGive({{"proj-a", {}, "NativeError(network unreachable)"}});
  reloadsGive({{"proj-a", {instance("vm-1", "TERMINATED")}}});
  refresher().enable();
  reload();
  reload();
  EXPECT_TRUE(current().lastKnownStates.empty());
  reload();
  EXPECT_TRUE(notifications.shown().empty());
  EXPECT_EQ(current().lastKnownStates.at("proj-a:zone-a:vm-1"), "TERMINATED");
}

// With no selected projects a tick skips reloadShownProjects, but the timer stays armed.
TEST_F(AutoRefreshTest, WithoutShownProjectsTicksDoNothing) {
  shown = app::state::MultiProjectState{};
  refresher().enable();
  reload();
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

// A second enable arms no second timer, so one tick gives one reload. After toggling off no timer
// remains and later ticks do nothing.
TEST_F(AutoRefreshTest, SwitchingOnTwiceRunsOneTimerAndSwitchingOffLeavesNone) {
  refresher().enable();
  refresher().enable();
  reload();
  EXPECT_EQ(reloads, 1);
  refresher().toggle();
  EXPECT_FALSE(current().enabled);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  EXPECT_TRUE(logs.contains("⏸️  Auto-refresh disabled"));
  reload();
  EXPECT_EQ(reloads, 1);
}

// The reload is still pending when auto-refresh is disabled. When it completes, its statuses are
// still recorded, but it does not switch back on.
TEST_F(AutoRefreshTest, AReloadFinishingAfterSwitchingOffRecordsButStaysOff) {
  slowReload.emplace();
  reloadsGive({{"proj-a", {instance("vm-1", "RUNNING")}}});
  refresher().enable();
  reload();
  refresher().disable();
  slowReload->complete();
  pumpPending();
  EXPECT_FALSE(current().enabled);
  EXPECT_EQ(current().lastKnownStates.at("proj-a:zone-a:vm-1"), "RUNNING");
}

}  // namespace
}  // namespace torvane::testing
