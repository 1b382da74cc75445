// Opening and closing tunnels: the entries written, the native calls made, and the failures.
#include <optional>

#include "app/src/state/tunnels/tunnel_key.h"
#include "tests/fixtures/app_state/tunnels_fixture.h"
#include "tests/fixtures/fake_native/tunnel_call.h"

namespace torvane::testing {
namespace {

using app::state::TunnelStatePtr;
using app::state::TunnelStatus;

// The entry is written as connecting before the start call answers, still without the remote port
// or project, which come only with success.
TEST_F(TunnelsTest, ConnectWritesConnectingThenConnectedWithThePortAndPlace) {
  fakeCore().replyValue(op::kStartConnection, uint16_t{40001});
  auto opening = tunnels().connect({"proj-a", "zone-a", "web-1"}, 22);
  const TunnelStatePtr connecting = entry("proj-a:zone-a:web-1:22");
  ASSERT_TRUE(connecting);
  EXPECT_EQ(connecting->status, app::state::TunnelStatus::connecting);
  EXPECT_FALSE(connecting->remotePort);
  EXPECT_FALSE(connecting->projectId);

  EXPECT_EQ(result(opening), 40001);
  const TunnelStatePtr connected = entry("proj-a:zone-a:web-1:22");
  EXPECT_EQ(connected->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(connected->localPort, 40001);
  EXPECT_EQ(connected->remotePort, 22);
  // The fake clock does not move, so connectedAt and lastHealthCheck are equal to its current
  // time.
  EXPECT_EQ(connected->connectedAt, clock.now());
  EXPECT_EQ(connected->lastHealthCheck, clock.now());
  EXPECT_EQ(connected->projectId, "proj-a");
  EXPECT_EQ(connected->zone, "zone-a");
  EXPECT_EQ(connected->reconnectAttempts, 0);
  EXPECT_TRUE(connected->autoReconnect);
}

// With no port given, 3389 is used, and the key ends in :3389.
TEST_F(TunnelsTest, ConnectUsesTheRdpPortByDefault) {
  fakeCore().replyValue(op::kStartConnection, uint16_t{40001});
  result(tunnels().connect({"proj-a", "zone-a", "win"}));
  EXPECT_TRUE(entry("proj-a:zone-a:win:3389"));
}

// Connecting a key that is already open starts the tunnel again; the entry takes the new port
// 40002 and the table still holds 1 entry.
TEST_F(TunnelsTest, ConnectingAnOpenKeyStartsTheTunnelAgainAndKeepsTheNewPort) {
  startsAnswer({40001, 40002});
  open("web-1", 22, 40001);
  open("web-1", 22, 40002);
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 2);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40002);
  EXPECT_EQ(table().size(), 1u);
}

// Project and zone are part of the key, so each namesake has its own entry and port.
TEST_F(TunnelsTest, NamesakesInOtherProjectsOrZonesHaveTunnelsOfTheirOwn) {
  startsAnswer({40001, 40002, 40003});
  open("web-1", 22, 40001);
  open("web-1", 22, 40002, "proj-b", "zone-a");
  open("web-1", 22, 40003, "proj-a", "zone-b");
  // Call index 1 is the second start, the one for proj-b.
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kStartConnection, 1)),
            (TunnelCall{"proj-b", "zone-a", "web-1", 22}));
  ASSERT_EQ(table().size(), 3u);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->localPort, 40001);
  EXPECT_EQ(entry("proj-b:zone-a:web-1:22")->localPort, 40002);
  EXPECT_EQ(entry("proj-a:zone-b:web-1:22")->localPort, 40003);

  // Disconnecting one namesake stops only its tunnel; the other two stay connected.
  fakeCore().replyUnit(op::kStopConnection);
  finish(tunnels().disconnect({"proj-b", "zone-a", "web-1"}, 22));
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kStopConnection)),
            (TunnelCall{"proj-b", "zone-a", "web-1", 22}));
  EXPECT_FALSE(entry("proj-b:zone-a:web-1:22"));
  EXPECT_EQ(entry("proj-a:zone-a:web-1:22")->status, app::state::TunnelStatus::connected);
  EXPECT_EQ(entry("proj-a:zone-b:web-1:22")->status, app::state::TunnelStatus::connected);
}

// One way for a start to fail: how the fake core is programmed to fail, and the error message and
// code the entry should then hold.
struct FailedStart {
  const char* name;
  std::function<void()> program;
  std::string errorMessage;
  std::optional<std::string> errorCode;
};

class FailedConnect : public TunnelsTest, public ::testing::WithParamInterface<FailedStart> {};

// A failed connect returns no port and leaves an error entry that keeps project, zone and remote
// port but has no local port and no connection time.
TEST_P(FailedConnect, LeavesAnErrorEntryAndReturnsNone) {
  GetParam().program();
  EXPECT_EQ(result(tunnels().connect({"proj-a", "zone-a", "web-1"}, 22)), std::nullopt);
  const TunnelStatePtr failed = entry("proj-a:zone-a:web-1:22");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, app::state::TunnelStatus::error);
  EXPECT_EQ(failed->errorMessage, GetParam().errorMessage);
  EXPECT_EQ(failed->errorCode, GetParam().errorCode);
  EXPECT_EQ(failed->remotePort, 22);
  EXPECT_EQ(failed->projectId, "proj-a");
  EXPECT_EQ(failed->zone, "zone-a");
  EXPECT_FALSE(failed->localPort);
  EXPECT_FALSE(failed->connectedAt);
}

// With a message, the message and code are kept apart; without one, the code is used as the
// message too; a raised fault gives its printed form and no code.
INSTANTIATE_TEST_SUITE_P(Failures, FailedConnect,
                         ::testing::Values(FailedStart{"WithMessage",
                                                       [] {
                                                         fakeCore().replyTunnelFailure(
                                                             op::kStartConnection, "iap_denied",
                                                             "IAP refused the tunnel");
                                                       },
                                                       "IAP refused the tunnel", "iap_denied"},
                                           FailedStart{"WithoutMessage",
                                                       [] {
                                                         fakeCore().replyTunnelFailure(
                                                             op::kStartConnection,
                                                             "firewall_blocked", std::nullopt);
                                                       },
                                                       "firewall_blocked", "firewall_blocked"},
                                           FailedStart{"NativeFault",
                                                       [] {
                                                         fakeCore().replyFault(op::kStartConnection,
                                                                               "worker died");
                                                       },
                                                       "NativeFault(worker died)", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// 70000 is above the largest port, 65535; an error entry is written under that key and the core is
// never called.
TEST_F(TunnelsTest, ConnectWithAPortOutsideTheRangeNeverReachesTheNativeCore) {
  EXPECT_EQ(result(tunnels().connect({"proj-a", "zone-a", "web-1"}, 70000)), std::nullopt);
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 0);
  EXPECT_EQ(entry("proj-a:zone-a:web-1:70000")->status, app::state::TunnelStatus::error);
}

// A key with no entry still gets its native stop call, and the table is left as it was.
TEST_F(TunnelsTest, DisconnectOfAnUnknownKeyStillStopsTheNativeTunnel) {
  fakeCore().replyUnit(op::kStopConnection);
  const app::state::TunnelTable before = table();
  finish(tunnels().disconnect({"proj-a", "zone-a", "ghost"}, 22));
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 1);
  EXPECT_EQ(tunnelCallOf(fakeCore().callArguments(op::kStopConnection)),
            (TunnelCall{"proj-a", "zone-a", "ghost", 22}));
  EXPECT_EQ(table(), before);
}

// The entry is removed even though the stop failed, and the failure is logged with the key.
TEST_F(TunnelsTest, DisconnectRemovesTheEntryEvenWhenTheNativeStopFails) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().replyNativeError(op::kStopConnection, "no such tunnel");
  finish(tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22));
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22"));
  EXPECT_TRUE(
      logs.contains("Error stopping tunnel proj-a:zone-a:web-1:22: NativeError(no such tunnel)"));
}

// A transfer through the tunnel is cancelled first, and the tunnel stopped only once it has
// ended: a cancelled upload removes its part file on the server through it. Meanwhile no new
// transfer may start on it.
TEST_F(TunnelsTest, DisconnectCancelsTheTransfersAndStopsOnlyOnceTheyEnded) {
  startsAnswer({40001});
  open("web-1", 22, 40001);
  fakeCore().replyUnit(op::kStopConnection);
  int cancels = 0;
  // The hold is given because the tunnel is open; its callback counts the cancels.
  auto hold = tunnels().holdForTransfer("proj-a:zone-a:web-1:22", [&] { ++cancels; });
  ASSERT_TRUE(hold);
  auto other = tunnels().holdForTransfer("proj-a:zone-a:web-2:22", [] {});

  auto closing = tunnels().disconnect({"proj-a", "zone-a", "web-1"}, 22);
  // One pass runs the cancel; the stop waits as long as the hold is alive.
  pumpPending();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 0) << "the transfer still runs";
  EXPECT_FALSE(tunnels().holdForTransfer("proj-a:zone-a:web-1:22", [] {}))
      << "no transfer starts on a closing tunnel";

  // Releasing the hold ends the transfer, and only then can the disconnect finish and stop the
  // tunnel.
  hold.reset();
  finish(std::move(closing));
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 1);
  EXPECT_FALSE(entry("proj-a:zone-a:web-1:22"));
  EXPECT_TRUE(other) << "another tunnel's transfer is not its business";
}

// Only the keys of proj-a / zone-a / web are stopped, both ports: 2 stop calls out of the 4 open
// tunnels.
TEST_F(TunnelsTest, DisconnectAllForInstanceClosesOnlyThatInstancesKeys) {
  startsAnswer({40001, 40002, 40003, 40004});
  open("web", 22, 40001);
  open("web", 3389, 40002);
  open("web-2", 22, 40003);
  open("web", 22, 40004, "proj-b");
  fakeCore().replyUnit(op::kStopConnection);
  finish(tunnels().disconnectAllForInstance({"proj-a", "zone-a", "web"}));
  EXPECT_FALSE(entry("proj-a:zone-a:web:22"));
  EXPECT_FALSE(entry("proj-a:zone-a:web:3389"));
  EXPECT_TRUE(entry("proj-a:zone-a:web-2:22"));
  EXPECT_TRUE(entry("proj-b:zone-a:web:22")) << "a namesake in another project";
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 2);
}

TEST_F(TunnelsTest, DisconnectAllClosesEveryTunnel) {
  startsAnswer({40001, 40002});
  open("web", 22, 40001);
  open("db", 5432, 40002);
  fakeCore().replyUnit(op::kStopConnection);
  finish(tunnels().disconnectAll());
  EXPECT_TRUE(table().empty());
}

// The switch changes only autoReconnect; the error status, code and message stay as they were.
TEST_F(TunnelsTest, AutoReconnectSwitchKeepsEveryOtherField) {
  fakeCore().replyTunnelFailure(op::kStartConnection, "firewall_blocked", std::nullopt);
  result(tunnels().connect({"proj-a", "zone-a", "web-1"}, 22));
  tunnels().setAutoReconnect("proj-a:zone-a:web-1:22", false);
  const TunnelStatePtr switched = entry("proj-a:zone-a:web-1:22");
  EXPECT_FALSE(switched->autoReconnect);
  EXPECT_EQ(switched->status, app::state::TunnelStatus::error);
  EXPECT_EQ(switched->errorCode, "firewall_blocked");
  EXPECT_EQ(switched->errorMessage, "firewall_blocked");
  // Switching a key that has no entry does not create one.
  tunnels().setAutoReconnect("proj-a:zone-a:absent:22", false);
  EXPECT_FALSE(entry("proj-a:zone-a:absent:22"));
}

// One start succeeds and one fails with a timeout, so the stats show 2 tunnels: 1 connected, 1 in
// error, none reconnecting.
TEST_F(TunnelsTest, PublishedStatsFollowTheProcessTable) {
  EXPECT_EQ(container.read(app::state::tunnelStatsProvider).total, 0);
  fakeCore().replyValue(op::kStartConnection, uint16_t{40001});
  fakeCore().replyTunnelFailure(op::kStartConnection, "timeout", std::nullopt);
  auto& processTunnels = container.notifier(app::state::activeConnectionsProvider);
  result(processTunnels.connect({"proj-a", "zone-a", "up"}, 22));
  result(processTunnels.connect({"proj-a", "zone-a", "down"}, 22));
  const app::state::TunnelStats stats = container.read(app::state::tunnelStatsProvider);
  EXPECT_EQ(stats.total, 2);
  EXPECT_EQ(stats.connected, 1);
  EXPECT_EQ(stats.errors, 1);
  EXPECT_EQ(stats.reconnecting, 0);
}

}  // namespace
}  // namespace torvane::testing
