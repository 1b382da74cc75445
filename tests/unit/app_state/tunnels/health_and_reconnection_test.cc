// The 30 s health tick: latency, broken tunnels, the back-off timeline of reconnection with its
// notifications, manual retry and the periodic sweep of dead native tunnels.
#include <chrono>
#include <string>
#include <vector>

#include "app/src/services/text_hash.h"
#include "tests/fixtures/app_state/tunnels_fixture.h"
#include "tests/fixtures/fake_native/tunnel_call.h"

namespace torvane::testing {
namespace {

using app::state::TunnelStatus;
using std::chrono::seconds;

// Drives the tunnel table's periodic health check through a fake native core and a manual clock:
// each test queues replies per native operation, opens tunnels, ticks, then reads table entries,
// notifications and logs. HealthTest adds shortcuts for opening web-1 on port 22 at local port
// 40001, for making later starts fail and for counting start calls. The tests pin the 30 s period
// and the per-tunnel health and latency results. They also pin when latency is measured again, the
// error path without auto-reconnect, the 2-4-8-16-32 s back-off with its single replaced notice,
// manual retry, and the sweep of dead native tunnels every fifth tick.
class HealthTest : public TunnelsTest {
 protected:
  // Queues local port 40001 for the next start and opens web-1 port 22, which the table keys as
  // proj-a:zone-a:web-1:22; most tests here start from this one connected tunnel.
  void openWeb() {
    startsAnswer({40001});
    open("web-1", 22, 40001);
  }

  // Answers start calls with a tunnel failure coded timeout; queued after startsAnswer, it leaves
  // the opening start its port and makes the reconnection attempts fail, which the log names
  // TunnelFailure.
  void failAllLaterStarts() {
    fakeCore().replyTunnelFailure(op::kStartConnection, "timeout", "no route to the instance");
  }

  // Counts every start call, the opening one included, so a tunnel that was never reconnected
  // reads 1.
  int starts() { return fakeCore().callCount(op::kStartConnection); }
};

// The period itself, as a figure: a changed constant must not pass unnoticed.
TEST_F(HealthTest, TheFirstHealthCheckComesThirtySecondsAfterTheTableIsBuilt) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{5});
  // One second short of the period: no check may have run yet, which proves the first check does
  // not come early.
  clock.advance(std::chrono::seconds(29));
  pumpPending();
  EXPECT_EQ(fakeCore().callCount(op::kCheckConnectionHealth), 0);
  clock.advance(std::chrono::seconds(1));
  pumpPending();
  EXPECT_EQ(fakeCore().callCount(op::kCheckConnectionHealth), 1);
  // A further full period brings the second check, so the check repeats every period instead of
  // firing once.
  clock.advance(std::chrono::seconds(30));
  pumpPending();
  EXPECT_EQ(fakeCore().callCount(op::kCheckConnectionHealth), 2);
}

TEST_F(HealthTest, AHealthyTunnelGetsItsLatencyAndCheckTime) {
  openWeb();
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{17});
  // Read before the tick so the check can be shown to keep the original connect time.
  const auto opened = entry("proj-a:zone-a:web-1:22");
  tick();
  const auto checked = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(checked->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(checked->latencyMs, 17);
  EXPECT_EQ(checked->lastHealthCheck, clock.now());
  EXPECT_EQ(checked->connectedAt, opened->connectedAt);
  EXPECT_EQ(checked->localPort, 40001);
  // Both native calls name the tunnel by project, zone, instance and remote port, not by its local
  // port.
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kCheckConnectionHealth)),
            (TunnelCall{"proj-a", "zone-a", "web-1", 22}));
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kMeasureConnectionLatency)),
            (TunnelCall{"proj-a", "zone-a", "web-1", 22}));
}

// Namesakes in two projects: each tunnel is checked as its own, and only the broken one is
// stopped.
TEST_F(HealthTest, EachNamesakesTunnelIsCheckedAndReconnectedByItself) {
  startsAnswer({40001, 40002});
  open("web-1", 22, 40001);
  open("web-1", 22, 40002, "proj-b");
  // Health answers go out in call order; proj-a is checked first (index 0 below), so it is healthy
  // and proj-b broken, and only proj-a is measured.
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{9});
  fakeCore().replyUnit(op::kStopConnection);
  tick();
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kCheckConnectionHealth, 0)),
            (TunnelCall{"proj-a", "zone-a", "web-1", 22}));
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kCheckConnectionHealth, 1)),
            (TunnelCall{"proj-b", "zone-a", "web-1", 22}));
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->latencyMs, 9);
  // The broken namesake turns reconnecting within the tick; the native stop is counted only after
  // pending work runs.
  EXPECT_EQ(entry("proj-b:zone-a:web-1:22")->status, app::state::TunnelStatus::reconnecting);
  pumpPending();
  ASSERT_EQ(fakeCore().callCount(op::kStopConnection), 1);
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kStopConnection)),
            (TunnelCall{"proj-b", "zone-a", "web-1", 22}));
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40001);
}

TEST_F(HealthTest, AFailedLatencyMeasurementOnlyLeavesTheLatencyEmpty) {
  openWeb();
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  // A probe error is not a health failure: the status stays connected and only latencyMs is empty.
  fakeCore().replyNativeError(op::kMeasureConnectionLatency, "probe failed");
  tick();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connected);
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")->latencyMs);
}

// Each measurement opens a connection through the tunnel: between refreshes the tick keeps the
// last one and only checks the health.
TEST_F(HealthTest, TheLatencyIsMeasuredAgainOnlyOnceItsRefreshPeriodHasPassed) {
  openWeb();
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{17});
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{23});
  tick();
  const auto measuredAt = clock.now();
  // Derived from the two constants so the loop follows either; a ratio of 10, for instance, gives
  // nine ticks that only check health and a tenth that measures.
  const int ticksPerRefresh =
      static_cast<int>(app::state::ConnectionsNotifier::kLatencyRefreshPeriod /
                       app::state::ConnectionsNotifier::kHealthCheckPeriod);
  for (int i = 1; i < ticksPerRefresh; ++i) {
    tick();
    SCOPED_TRACE(i);
    EXPECT_EQ(fakeCore().callCount(op::kMeasureConnectionLatency), 1);
    const auto checked = entry("proj-a:zone-a:web-1:22");
    EXPECT_EQ(checked->latencyMs, 17);
    EXPECT_EQ(checked->latencyMeasuredAt, measuredAt);
    EXPECT_EQ(checked->lastHealthCheck, clock.now());
  }
  // This tick lies one full refresh period after the first measurement, so the second queued
  // latency, 23, is read.
  tick();
  EXPECT_EQ(fakeCore().callCount(op::kMeasureConnectionLatency), 2);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->latencyMs, 23);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->latencyMeasuredAt, clock.now());
}

// Without a latency to show, the next healthy tick measures: after a failed measurement, and on a
// tunnel that was reconnected.
TEST_F(HealthTest, ATunnelWithoutALatencyIsMeasuredAtItsNextHealthyTick) {
  startsAnswer({40001, 40002});
  open("web-1", 22, 40001);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyNativeError(op::kMeasureConnectionLatency, "probe failed");
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{8});
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{12});
  fakeCore().replyUnit(op::kStopConnection);
  // Trace: tick 1 probe fails, latency empty; tick 2 measures 8; tick 3 is inside the refresh
  // period, count stays 2; tick 4 finds the tunnel broken; tick 5 reconnects on 40002 with no
  // latency; tick 6 measures 12.
  tick();
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")->latencyMs);
  tick();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->latencyMs, 8);
  tick();
  EXPECT_EQ(fakeCore().callCount(op::kMeasureConnectionLatency), 2);
  tick();  // found broken
  tick();  // reconnected on a new port
  ASSERT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40002);
  // The reconnection clears the old latency, so the next healthy tick measures at once instead of
  // waiting out the refresh period.
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")->latencyMs);
  tick();
  EXPECT_EQ(fakeCore().callCount(op::kMeasureConnectionLatency), 3);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->latencyMs, 12);
}

TEST_F(HealthTest, UnhealthyWithoutAutoReconnectBecomesAnErrorAndIsAnnounced) {
  openWeb();
  // With auto-reconnect off, an unhealthy answer ends the tunnel in error instead of starting the
  // back-off.
  tunnels().setAutoReconnect("proj-a:zone-a:web-1:22", false);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  tick();
  const auto broken = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(broken->status, app::state::TunnelStatus::error);
  EXPECT_EQ(broken->errorMessage,
            "Tunnel became unhealthy (process died or port stopped listening)");
  // The error entry keeps its last local port and its autoReconnect setting.
  EXPECT_EQ(broken->localPort, 40001);
  EXPECT_FALSE(broken->autoReconnect);
  EXPECT_TRUE(logs.contains("HEALTH CHECK FAILED: Tunnel for proj-a:zone-a:web-1:22 is unhealthy"));
  ASSERT_EQ(notifications.shown().size(), 1u);
  // This notice names project and zone and carries the IAP prefix, unlike the give-up notice of
  // the back-off path.
  EXPECT_EQ(notifications.shown()[0].title, "IAP Tunnel Failed: web-1");
  EXPECT_EQ(notifications.shown()[0].body, "Port 22 disconnected\nproj-a/zone-a");
  EXPECT_EQ(starts(), 1) << "no reconnection";
}

TEST_F(HealthTest, AHealthCheckThatRaisesWithoutAutoReconnectIsSilent) {
  openWeb();
  tunnels().setAutoReconnect("proj-a:zone-a:web-1:22", false);
  // A check that raises, unlike one that answers false, gives the generic message, logs the
  // error's printed form and shows no notice.
  fakeCore().replyNativeError(op::kCheckConnectionHealth, "socket gone");
  tick();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::error);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->errorMessage, "Health check failed");
  EXPECT_TRUE(
      logs.contains("Health check error for proj-a:zone-a:web-1:22: NativeError(socket gone)"));
  EXPECT_TRUE(notifications.shown().empty());
}

TEST_F(HealthTest, ABrokenTunnelIsRetriedOnTheBackoffTimelineThenGivenUp) {
  startsAnswer({40001});
  failAllLaterStarts();
  open("web-1", 22, 40001);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyUnit(op::kStopConnection);
  // The run has seven ticks and the dead-tunnel sweep runs on the fifth, so the sweep needs a
  // reply.
  fakeCore().replyValue(op::kCleanupDeadConnections, wire::makeList<std::string>());

  // The broken tunnel is stopped and attempt 1 is scheduled 2 s ahead, not started: the next tick
  // brings starts to 2.
  tick();  // T: found broken
  auto reconnecting = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(reconnecting->status, app::state::TunnelStatus::reconnecting);
  EXPECT_EQ(reconnecting->errorMessage, "Reconnecting... (attempt 1/5)");
  EXPECT_EQ(reconnecting->nextRetryAt, clock.now() + seconds(2));
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 1) << "the broken tunnel is stopped";

  // Every 30 s tick outlasts the waits so far, so each tick makes one failed attempt; after k
  // failures the wait is 2^(k+1) s, so k=1 gives 4 s and k=4 gives 32 s, and the message names the
  // attempt to come.
  const std::vector<std::pair<int, std::string>> timeline{
      {2, "Reconnecting... (attempt 2/5) - next in 4s"},
      {3, "Reconnecting... (attempt 3/5) - next in 8s"},
      {4, "Reconnecting... (attempt 4/5) - next in 16s"},
      {5, "Reconnecting... (attempt 5/5) - next in 32s"},
  };
  for (const auto& [startsAfter, message] : timeline) {
    tick();
    EXPECT_EQ(starts(), startsAfter);
    EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->errorMessage, message);
    EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->reconnectAttempts, startsAfter - 1);
  }
  // 32 s is more than one 30 s tick, so T+5 finds the wait unfinished and only T+6 starts again.
  tick();  // T+5: the 32 s wait has not passed
  EXPECT_EQ(starts(), 5);
  tick();  // T+6: the fifth attempt
  EXPECT_EQ(starts(), 6);
  const auto gaveUp = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(gaveUp->status, app::state::TunnelStatus::error);
  EXPECT_EQ(gaveUp->errorMessage, "Reconnection failed after 5 attempts");
  EXPECT_EQ(gaveUp->reconnectAttempts, 5);
  EXPECT_FALSE(gaveUp->nextRetryAt);
  EXPECT_EQ(gaveUp->projectId, "proj-a");

  // Every step, give-up included, reuses one notification id, so a single notice has its body
  // replaced; these bodies name only the project.
  const std::vector<std::string> bodies{
      "Port 22 - Attempt 1/5\nproj-a", "Port 22 - Attempt 2/5\nproj-a",
      "Port 22 - Attempt 3/5\nproj-a", "Port 22 - Attempt 4/5\nproj-a",
      "Port 22 - Attempt 5/5\nproj-a", "Port 22 - Gave up after 5 attempts\nproj-a"};
  ASSERT_EQ(notifications.shown().size(), bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(notifications.shown()[i].body, bodies[i]);
    EXPECT_EQ(notifications.shown()[i].id, app::services::textHash("reconnect:web-1:22"))
        << "one replaced notice";
  }
  EXPECT_EQ(notifications.shown().back().title, "Tunnel Failed: web-1");
  EXPECT_TRUE(logs.contains("Reconnection attempt 5/5 for proj-a:zone-a:web-1:22"));
  EXPECT_TRUE(
      logs.contains("Reconnection attempt 5 failed for proj-a:zone-a:web-1:22: TunnelFailure"));

  tick();
  EXPECT_EQ(starts(), 6) << "an error entry is left alone";
}

TEST_F(HealthTest, ASuccessfulAttemptRestoresTheTunnelOnItsNewPort) {
  // The second queued port goes to the reconnection, so the restored tunnel reads 40002.
  startsAnswer({40001, 40002});
  open("web-1", 22, 40001);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyUnit(op::kStopConnection);
  tick();
  // By the second tick the 2 s wait has passed, and its attempt succeeds.
  tick();
  const auto restored = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(restored->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(restored->localPort, 40002);
  EXPECT_EQ(restored->reconnectAttempts, 0);
  EXPECT_EQ(restored->connectedAt, clock.now());
  EXPECT_FALSE(restored->errorMessage);
  EXPECT_EQ(notifications.titles(),
            (std::vector<std::string>{"Tunnel Reconnecting: web-1", "Tunnel Reconnected: web-1"}));
  EXPECT_EQ(notifications.shown().back().body, "Port 22 successfully restored\nproj-a");
  EXPECT_TRUE(logs.contains("Reconnection successful for proj-a:zone-a:web-1:22 on port 40002"));
}

TEST_F(HealthTest, ManualRetryMakesOneSilentAttemptAtOnce) {
  // The connect fails, with no message, so the entry exists in a failed state ready for a retry.
  fakeCore().replyTunnelFailure(op::kStartConnection, "timeout", std::nullopt);
  result(tunnels().connect({"proj-a", "zone-a", "web-1"}, 22));
  // The retry starts at once, no tick needed; after it fails the entry stands where the back-off
  // stands after its first failed attempt: counter 1, message for attempt 2, next retry 4 s ahead.
  finish(tunnels().retryConnection("proj-a:zone-a:web-1:22"));
  EXPECT_EQ(starts(), 2);
  const auto retried = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(retried->status, app::state::TunnelStatus::reconnecting);
  EXPECT_EQ(retried->reconnectAttempts, 1);
  EXPECT_EQ(retried->errorMessage, "Reconnecting... (attempt 2/5) - next in 4s");
  EXPECT_EQ(retried->nextRetryAt, clock.now() + seconds(4));
  pumpPending();
  EXPECT_EQ(notifications.shown().size(), 1u) << "only the announcement of attempt 2";
}

TEST_F(HealthTest, RetryOfAnEntryWithoutAPlaceDoesNothing) {
  // A held start keeps the connect pending, so the entry stays connecting while retries are made.
  fakeCore().hold(op::kStartConnection);
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  pumpPending();
  // Retry leaves a connecting entry alone, and below ignores a key absent from the table; neither
  // starts anything.
  finish(tunnels().retryConnection("proj-a:zone-a:web-1:22"));
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connecting);
  EXPECT_EQ(starts(), 1);
  finish(tunnels().retryConnection("proj-a:zone-a:absent:22"));
  EXPECT_EQ(starts(), 1);
  (void)opening;
}

TEST_F(HealthTest, DeadTunnelsAreSweptOnTheFifthAndTenthTicks) {
  ASSERT_TRUE(table().empty());
  // The first sweep answers two native keys and the second an error; each ends in the log lines
  // checked below.
  fakeCore().replyValue(op::kCleanupDeadConnections,
                        wire::makeList<std::string>({"old:22", "older:3389"}));
  fakeCore().replyNativeError(op::kCleanupDeadConnections, "busy");
  // Four ticks fall one short of the sweep period, and the sweep runs even though the table is
  // empty.
  for (int i = 1; i <= 4; ++i) tick();
  EXPECT_EQ(fakeCore().callCount(op::kCleanupDeadConnections), 0);
  tick();
  EXPECT_EQ(fakeCore().callCount(op::kCleanupDeadConnections), 1);
  EXPECT_TRUE(logs.contains("Cleaned up 2 zombie tunnel(s): [old:22, older:3389]"));
  for (int i = 6; i <= 10; ++i) tick();
  EXPECT_EQ(fakeCore().callCount(op::kCleanupDeadConnections), 2);
  EXPECT_TRUE(logs.contains("Zombie cleanup failed: NativeError(busy)"));
}

}  // namespace
}  // namespace torvane::testing
