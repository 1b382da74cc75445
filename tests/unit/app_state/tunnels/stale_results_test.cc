// Results that arrive after the table moved on: a disconnect, a rebuild or a switch made while a
// native call was pending wins, and no native tunnel is left running without an entry.
#include "tests/fixtures/app_state/tunnels_fixture.h"

namespace torvane::testing {
namespace {

using app::state::TunnelStatus;
// The start is held so the disconnect finishes while the native call is still pending; when the
// start is finally answered, the connect yields no port, no entry comes back, and the stop count
// reaches 2: one stop from the disconnect and one for the tunnel that opened too late.
TEST_F(TunnelsTest, AStartThatSucceedsAfterItsDisconnectIsStopped) {
  fakeCore().hold(op::kStartConnection);
  startsAnswer({40001});
  fakeCore().replyUnit(op::kStopConnection);
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  // Pumping here lets the connect issue its native start, which stays held, before the disconnect
  // runs.
  pumpPending();
  finish(tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22));
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  // The connect reports std::nullopt rather than 40001 because its entry was removed while the
  // start was pending.
  EXPECT_EQ(result(opening), std::nullopt);
  pumpPending();
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")) << "the disconnected entry does not come back";
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 2) << "the late tunnel is stopped too";
}

// Invalidating the connections provider rebuilds the table empty while the start is held; the late
// tunnel is stopped and not written back.
TEST_F(TunnelsTest, AStartThatSucceedsAfterARebuildIsStoppedAndNotWritten) {
  fakeCore().hold(op::kStartConnection);
  startsAnswer({40001});
  fakeCore().replyUnit(op::kStopConnection);
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  pumpPending();
  container.invalidate(connections);
  EXPECT_TRUE(table().empty());
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  EXPECT_EQ(result(opening), std::nullopt);
  pumpPending();
  EXPECT_TRUE(table().empty());
  // Only one stop is counted because the rebuild itself issues none; the single stop is for the
  // late tunnel.
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 1);
}

// The native core hands overlapping starts of one tunnel the live tunnel: both callers get it.
TEST_F(TunnelsTest, OverlappingConnectsOfOneTunnelBothGetTheirPortAndTheNewerEntryStays) {
  // Both starts are held and then released in order, so the first caller gets 40001 and the second
  // 40002 from the queued answers.
  fakeCore().hold(op::kStartConnection);
  startsAnswer({40001, 40002});
  auto first = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  auto second = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  pumpPending();
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  EXPECT_EQ(result(first), 40001);
  EXPECT_EQ(result(second), 40002);
  pumpPending();
  // The entry keeps the newer start's port, 40002, and no stop is issued because both callers
  // share the live tunnel.
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40002);
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 0);
}

// A namesake in another project is another VM: opening both at once leaves each its own.
TEST_F(TunnelsTest, ConnectsOfNamesakesOpenedAtOnceBothKeepTheirTunnels) {
  // The keys differ only in project, so the table holds two separate entries, each keeping the
  // port its own start returned.
  fakeCore().hold(op::kStartConnection);
  startsAnswer({40001, 40002});
  auto first = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  auto second = tunnels().connect({"proj-b", "zone-a", "web-1"}, 22);
  pumpPending();
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  EXPECT_EQ(result(first), 40001);
  EXPECT_EQ(result(second), 40002);
  pumpPending();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40001);
  EXPECT_EQ(entry("proj-b:zone-a:web-1:22")->localPort, 40002);
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 0);
}

// The stop is held while a connect of the same tunnel is queued behind it; the connect must wait,
// then open a fresh tunnel that the finished disconnect does not remove.
TEST_F(TunnelsTest, ADisconnectBegunBeforeAConnectDoesNotCancelIt) {
  startsAnswer({40001, 40002});
  // Opening consumes the first queued answer, 40001, so the later connect receives 40002.
  open("web-1", 22, 40001);
  fakeCore().hold(op::kStopConnection);
  fakeCore().replyUnit(op::kStopConnection);
  auto closing = tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22);
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  pumpPending();
  // The one counted start comes from the earlier open; the new connect has not called the native
  // core yet.
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 1) << "the start waits for the stop";
  ASSERT_TRUE(fakeCore().releaseOne(op::kStopConnection));
  finish(closing);
  EXPECT_EQ(result(opening), 40002);
  pumpPending();
  ASSERT_TRUE(entry("proj-a:zone-a:web-1:22"));
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40002);
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 1);
}

// An unhealthy result would normally start a reconnection, but the pending disconnect wins: no
// notification is shown and no second start is made.
TEST_F(TunnelsTest, AHealthTickDuringADisconnectAnnouncesNoReconnection) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().hold(op::kStopConnection);
  fakeCore().replyUnit(op::kStopConnection);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  auto closing = tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22);
  // The health tick runs while the stop is still held, so it sees the tunnel mid-disconnect.
  tick();
  ASSERT_TRUE(fakeCore().releaseOne(op::kStopConnection));
  finish(closing);
  pumpPending();
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22"));
  EXPECT_TRUE(notifications.shown().empty());
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 1);
}

// The health check is held across a full disconnect; its healthy answer, with a 5 ms latency
// queued, arrives afterwards and must not recreate the entry.
TEST_F(TunnelsTest, AHealthResultDoesNotBringBackADisconnectedTunnel) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().hold(op::kCheckConnectionHealth);
  fakeCore().replyValue(op::kCheckConnectionHealth, true);
  fakeCore().replyValue(op::kMeasureConnectionLatency, uint64_t{5});
  fakeCore().replyUnit(op::kStopConnection);
  tick();
  finish(tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22));
  ASSERT_TRUE(fakeCore().releaseOne(op::kCheckConnectionHealth));
  pumpPending();
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22"));
}

// The auto-reconnect switch is turned off after the check began but before its unhealthy answer is
// released, and the outcome follows the switch as it stands at the answer: the entry goes to error
// instead of reconnecting.
TEST_F(TunnelsTest, ASwitchMadeDuringAHealthCheckDecidesItsOutcome) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().hold(op::kCheckConnectionHealth);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  tick();
  tunnels().setAutoReconnect("proj-a:zone-a:web-1:22", false);
  ASSERT_TRUE(fakeCore().releaseOne(op::kCheckConnectionHealth));
  pumpPending();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::error)
      << "not reconnecting: the switch is off now";
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")->autoReconnect);
}

// The switch is changed while the start is held, and the entry written on success keeps
// autoReconnect false rather than resetting it.
TEST_F(TunnelsTest, ASwitchMadeWhileOpeningIsKept) {
  fakeCore().hold(op::kStartConnection);
  startsAnswer({40001});
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  pumpPending();
  tunnels().setAutoReconnect("proj-a:zone-a:web-1:22", false);
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  EXPECT_EQ(result(opening), 40001);
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22")->autoReconnect);
}

// While one reconnection start is held, neither an explicit retry nor another tick may begin a
// second attempt for the same tunnel.
TEST_F(TunnelsTest, NoTwoReconnectionAttemptsForOneTunnelRunAtOnce) {
  startsAnswer({40001, 40002});
  open("web-1", 22, 40001);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyUnit(op::kStopConnection);
  // The unhealthy answer moves the entry to reconnecting; the queued stop answer lets the old
  // tunnel be stopped.
  tick();  // reconnecting
  fakeCore().hold(op::kStartConnection);
  tick();  // the attempt is in flight
  // Two starts: the original open plus the reconnection attempt now held.
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 2);
  finish(tunnels().retryConnection("proj-a:zone-a:web-1:22"));
  tick();
  // Still two: the retry and the extra tick were both turned away while the attempt was in flight.
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 2);
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  pumpPending();
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connected);
  // The held attempt takes the second queued port, 40002.
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40002);
}

}  // namespace
}  // namespace torvane::testing
