// Auto-refresh: the 30 s reload of the selected project's instances, the notices of changed
// statuses, and switching off on a permission failure.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/state/instances/auto_refresh.h"
#include "app/src/state/common/cache_expiry.h"
#include "platform/async/fake_clock.h"
#include "platform/state/future_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/retry_policy.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/app_state/log_capture.h"
#include "tests/fixtures/app_state/recorded_notifications.h"

namespace torvane::testing {
namespace {

using InstanceList = std::vector<GcpInstance>;

GcpInstance instance(std::string name, std::string status) {
  GcpInstance i;
  i.name = std::move(name);
  i.status = std::move(status);
  i.zone = "zone-a";
  return i;
}

class AutoRefreshTest : public ::testing::Test {
 protected:
  app::AutoRefreshNotifier& refresher() { return container.notifier(provider); }
  app::AutoRefreshState current() { return container.read(provider); }

  void reloadsAnswer(InstanceList instances) {
    answers.push_back(async::Future<InstanceList>::ready(std::move(instances)));
  }
  void reloadsFail(const std::string& text) {
    answers.push_back(
        async::Future<InstanceList>::failed(std::make_exception_ptr(bridge::NativeError(text))));
  }

  // One timer period and the wait for the list to be recomputed.
  void reload() {
    clock.advance(app::AutoRefreshNotifier::kInterval);
    clock.advance(app::AutoRefreshNotifier::kSettleDelay);
    pumpPending();
  }

  async::FakeClock clock;
  RecordedNotifications notifications{clock};
  DebugLogCapture logs;
  std::optional<std::string> selectedProject = "proj-a";
  int invalidations = 0;
  std::deque<async::Future<InstanceList>> answers;
  state::NotifierProvider<app::AutoRefreshNotifier> provider{
      "autoRefreshProvider", [this] {
        return std::make_shared<app::AutoRefreshNotifier>(app::AutoRefreshDependencies{
            .notifications = [this]() -> app::NotificationService& {
              return notifications.service();
            },
            .selectedProject = [this](state::Ref&) { return selectedProject; },
            .invalidateInstances = [this](state::Ref&) { ++invalidations; },
            .instances =
                [this](state::Ref&) {
                  if (answers.empty()) return async::Future<InstanceList>::ready({});
                  auto next = answers.front();
                  answers.pop_front();
                  return next;
                },
        });
      }};
  state::ProviderContainer container{clock};
};

TEST_F(AutoRefreshTest, StartsOffWithThirtySecondsAndNoStatuses) {
  const app::AutoRefreshState initial = current();
  EXPECT_FALSE(initial.enabled);
  EXPECT_EQ(initial.interval, std::chrono::seconds(30));
  EXPECT_TRUE(initial.lastKnownStates.empty());
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(AutoRefreshTest, ReloadsEveryThirtySecondsOnceSwitchedOn) {
  refresher().enable();
  clock.advance(std::chrono::seconds(29));
  pumpPending();
  EXPECT_EQ(invalidations, 0);
  clock.advance(std::chrono::seconds(1));
  pumpPending();
  EXPECT_EQ(invalidations, 1);
  clock.advance(std::chrono::seconds(30));
  pumpPending();
  EXPECT_EQ(invalidations, 2);
}

TEST_F(AutoRefreshTest, EachChangedStatusIsAnnouncedOnce) {
  reloadsAnswer({instance("vm-1", "RUNNING"), instance("vm-2", "RUNNING")});
  reloadsAnswer({instance("vm-1", "STOPPING"), instance("vm-2", "RUNNING")});
  reloadsAnswer({instance("vm-1", "TERMINATED"), instance("vm-2", "RUNNING")});
  refresher().enable();
  EXPECT_TRUE(logs.contains("🔄 Auto-refresh enabled (30s interval)"));
  reload();
  reload();
  reload();
  EXPECT_EQ(invalidations, 3);
  EXPECT_TRUE(logs.contains("🔄 Auto-refresh: Refreshing instances for project proj-a"));
  EXPECT_TRUE(logs.contains("🔔 State change detected: vm-1 RUNNING → STOPPING"));
  ASSERT_EQ(notifications.shown().size(), 2u);
  EXPECT_EQ(notifications.shown()[0].title, "VM State Changed: vm-1");
  EXPECT_EQ(notifications.shown()[0].body, "RUNNING → STOPPING\nproj-a/zone-a");
  EXPECT_EQ(notifications.shown()[1].body, "STOPPING → TERMINATED\nproj-a/zone-a");
  EXPECT_EQ(current().lastKnownStates.at("vm-1"), "TERMINATED");
}

struct FailedReload {
  const char* name;
  const char* text;
  bool staysOn;
};

class AutoRefreshFailure : public AutoRefreshTest,
                           public ::testing::WithParamInterface<FailedReload> {};

TEST_P(AutoRefreshFailure, OnlyAPermissionFailureSwitchesItOff) {
  reloadsAnswer({instance("vm-1", "RUNNING")});
  reloadsFail(GetParam().text);
  refresher().enable();
  reload();
  reload();
  EXPECT_EQ(current().enabled, GetParam().staysOn);
  EXPECT_TRUE(current().lastKnownStates.empty()) << "a failed reload counts as an empty list";
  EXPECT_EQ(clock.pendingTimers(), GetParam().staysOn ? 1u : 0u);
  if (!GetParam().staysOn) {
    EXPECT_TRUE(
        logs.contains("⚠️ Permission denied during auto-refresh. Disabling auto-refresh to "
                      "prevent API spam."));
  } else {
    EXPECT_TRUE(logs.contains(std::string("Error refreshing instances: NativeError(") +
                              GetParam().text + ")"));
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, AutoRefreshFailure,
                         ::testing::Values(FailedReload{"PermissionDenied",
                                                        "PERMISSION_DENIED: caller", false},
                                           FailedReload{"Http403", "HTTP 403 Forbidden", false},
                                           FailedReload{"Network", "network unreachable", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoRefreshTest, WithoutASelectedProjectTicksDoNothing) {
  selectedProject.reset();
  refresher().enable();
  reload();
  EXPECT_EQ(invalidations, 0);
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

TEST_F(AutoRefreshTest, SwitchingOnTwiceRunsOneTimerAndSwitchingOffLeavesNone) {
  refresher().enable();
  refresher().enable();
  reload();
  EXPECT_EQ(invalidations, 1);
  refresher().toggle();
  EXPECT_FALSE(current().enabled);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  EXPECT_TRUE(logs.contains("⏸️  Auto-refresh disabled"));
  reload();
  EXPECT_EQ(invalidations, 1);
}

TEST_F(AutoRefreshTest, AReloadFinishingAfterSwitchingOffRecordsButStaysOff) {
  async::Completer<InstanceList> slow;
  answers.push_back(slow.future());
  refresher().enable();
  reload();
  refresher().disable();
  slow.complete({instance("vm-1", "RUNNING")});
  pumpPending();
  EXPECT_FALSE(current().enabled);
  EXPECT_EQ(current().lastKnownStates.at("vm-1"), "RUNNING");
}

// The list comes from a holder that keeps its value and retries its failures, as the instances
// holder does: a
// project that answers 403 to every listing switches auto-refresh off at the first reload,
// before the holder's retries would outlast the 30 s tick.
class AutoRefreshOverARetryingHolder : public AutoRefreshTest {
 protected:
  int listings = 0;
  state::FutureProvider<InstanceList> listing{
      "instancesProvider",
      [this](state::Ref& ref) {
        app::expireAfter(ref, app::kListCacheLifetime);
        ++listings;
        return async::Future<InstanceList>::failed(std::make_exception_ptr(bridge::NativeError(
            "PERMISSION_DENIED (403): Required 'compute.instances.list' permission")));
      },
      state::Lifetime::autoDispose};
  state::NotifierProvider<app::AutoRefreshNotifier> overHolder{
      "autoRefreshProvider", [this] {
        return std::make_shared<app::AutoRefreshNotifier>(app::AutoRefreshDependencies{
            .notifications = [this]() -> app::NotificationService& {
              return notifications.service();
            },
            .selectedProject = [this](state::Ref&) { return selectedProject; },
            .invalidateInstances = [this](state::Ref& ref) { ref.invalidate(listing); },
            .instances = [this](state::Ref& ref) { return ref.readNextOutcome(listing); },
        });
      }};
};

TEST_F(AutoRefreshOverARetryingHolder, APermissionFailureSwitchesItOffAtTheFirstReload) {
  container.notifier(overHolder).enable();
  reload();
  EXPECT_FALSE(container.read(overHolder).enabled);
  EXPECT_TRUE(
      logs.contains("⚠️ Permission denied during auto-refresh. Disabling auto-refresh to "
                    "prevent API spam."));
  // The holder still retries its own failure as every holder does, and then rests.
  clock.advance(std::chrono::minutes(2));
  pumpPending();
  const int listed = listings;
  EXPECT_LE(listed, 1 + state::detail::kMaxRetries);
  for (int i = 0; i < 8; ++i) reload();
  EXPECT_EQ(listings, listed) << "no reload follows once it is off";
}

}  // namespace
}  // namespace torvane::testing
