// RDP and VNC launches: which tunnel they use, the settings they send, the fallback notice, what a
// failure says and what becomes of the tunnel.
#include <optional>

#include "tests/fixtures/app_state/tunnels_fixture.h"

namespace torvane::testing {
namespace {

using app::state::TunnelStatus;

// Checks how RDP and VNC launches pick or open a tunnel keyed project:zone:instance:port, which
// settings and client they hand to the native launch, and what becomes of the tunnel when the
// client or the tunnel fails. launchArguments builds the expected call bytes by appending the
// encoded local port, instance name and settings record in that order, so a test compares the
// whole argument buffer at once. LaunchTest's launchesSucceed queues a no-fallback result for both
// launch operations. A launch reuses a connected tunnel of the same project, replaces a
// reconnecting one, closes a tunnel it opened itself when the client fails, and leaves one it
// found open with the failure noted.
Bytes launchArguments(uint16_t localPort, const std::string& instance, const auto& settings) {
  Bytes expected = encodeValue(localPort);
  const Bytes name = encodeValue(instance);
  const Bytes record = encodeValue(settings);
  expected.insert(expected.end(), name.begin(), name.end());
  expected.insert(expected.end(), record.begin(), record.end());
  return expected;
}

class LaunchTest : public TunnelsTest {
 protected:
  // Both replies report no fallback, so a successful launch shows no notice.
  void launchesSucceed() {
    fakeCore().replyValue(op::kLaunchRdp, RdpLaunchResult{RdpClientType::remmina, false});
    fakeCore().replyValue(op::kLaunchVnc, VncLaunchResult{VncClientType::remmina, false});
  }
};

TEST_F(LaunchTest, RdpReusesTheConnectedTunnelOfTheSameInstance) {
  startsAnswer({40001});
  open("win", 3389, 40001);
  launchesSucceed();
  result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 1);
  EXPECT_EQ(fakeCore().callCount(op::kLaunchRdp), 1);
}

TEST_F(LaunchTest, ATunnelOfANamesakeInAnotherProjectIsOpenedAnew) {
  startsAnswer({40001, 40002});
  // Only proj-b has a win tunnel on 3389, so a launch for proj-a must open its own and takes the
  // second queued port.
  open("win", 3389, 40001, "proj-b");
  launchesSucceed();
  result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  EXPECT_EQ(fakeCore().callCount(op::kStartConnection), 2);
  EXPECT_EQ(entry("proj-a:zone-a:win:3389")->localPort, 40002);
  EXPECT_EQ(entry("proj-b:zone-a:win:3389")->localPort, 40001) << "the namesake's stays";
  // The launch sends the new tunnel's port, the instance name and default RdpSettings when none
  // are given.
  EXPECT_EQ(fakeCore().callArguments(op::kLaunchRdp), launchArguments(40002, "win", RdpSettings{}));
}

TEST_F(LaunchTest, AReconnectingTunnelIsReplacedByANewOne) {
  startsAnswer({40001, 40002});
  open("win", 3389, 40001);
  // Held starts keep the launch's own start pending; the tick's reconnection is still 2 s away, so
  // it starts nothing.
  fakeCore().hold(op::kStartConnection);
  fakeCore().replyValue(op::kCheckConnectionHealth, false);
  fakeCore().replyUnit(op::kStopConnection);
  tick();
  ASSERT_EQ(entry("proj-a:zone-a:win:3389")->status, app::state::TunnelStatus::reconnecting);
  launchesSucceed();
  auto launching = tunnels().launchRDP({"proj-a", "zone-a", "win"});
  pumpPending();
  // The reconnecting entry is replaced by the launch's connecting one before its start returns.
  EXPECT_EQ(entry("proj-a:zone-a:win:3389")->status, app::state::TunnelStatus::connecting);
  ASSERT_TRUE(fakeCore().releaseOne(op::kStartConnection));
  result(launching);
  EXPECT_EQ(fakeCore().callCount(op::kLaunchRdp), 1);
}

TEST_F(LaunchTest, RdpSendsTheGivenSettingsWithThePreferredClient) {
  startsAnswer({40001});
  preferredRdp = RdpClientType::freeRdp;
  launchesSucceed();
  RdpSettings given{"admin", "secret", "CORP", 1280, 720, true, true, RdpClientType::mstsc};
  EXPECT_TRUE(result(tunnels().launchRDP({"proj-a", "zone-a", "win"}, given)).started)
      << "the client started";
  // The given record goes out with two fields overridden: the preferred client replaces the one in
  // the settings and extraFlag is sent false.
  RdpSettings sent = given;
  sent.extraFlag = false;
  sent.client = RdpClientType::freeRdp;
  EXPECT_EQ(fakeCore().callArguments(op::kLaunchRdp), launchArguments(40001, "win", sent));
  pumpPending();
  EXPECT_TRUE(notifications.shown().empty()) << "no fallback, no notice";
}

TEST_F(LaunchTest, VncWithoutSettingsSendsDefaultsAndThePreferredClient) {
  startsAnswer({40001});
  preferredVnc = VncClientType::tigerVnc;
  launchesSucceed();
  EXPECT_TRUE(result(tunnels().launchVNC({"proj-a", "zone-a", "desk"})).started);
  VncSettings sent;
  sent.quality = VncQuality::auto_;
  sent.client = VncClientType::tigerVnc;
  EXPECT_EQ(fakeCore().callArguments(op::kLaunchVnc), launchArguments(40001, "desk", sent));
  // VNC uses remote port 5900, as the entry key shows.
  EXPECT_TRUE(entry("proj-a:zone-a:desk:5900"));
}

TEST_F(LaunchTest, AFallbackClientIsAnnounced) {
  startsAnswer({40001, 40002});
  fakeCore().replyValue(op::kLaunchRdp, RdpLaunchResult{RdpClientType::krdc, true});
  fakeCore().replyValue(op::kLaunchVnc, VncLaunchResult{VncClientType::vinagre, true});
  result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  // Same instance, but 5900 is a different key from 3389, so this launch opens a tunnel of its own
  // with the second queued port.
  result(tunnels().launchVNC({"proj-a", "zone-a", "win"}));
  pumpPending();
  ASSERT_EQ(notifications.shown().size(), 2u);
  EXPECT_EQ(notifications.shown()[0].title, "RDP Client Fallback");
  EXPECT_EQ(notifications.shown()[0].body,
            "Your preferred client was unavailable. Using KRDC instead.");
  EXPECT_EQ(notifications.shown()[1].title, "VNC Client Fallback");
  EXPECT_EQ(notifications.shown()[1].body,
            "Your preferred client was unavailable. Using Vinagre instead.");
}

TEST_F(LaunchTest, AFailedClientStartOnATunnelFoundOpenIsNotedThereAndTheTunnelStays) {
  startsAnswer({40001});
  open("win", 3389, 40001);
  // Turning auto-reconnect off lets the test show that the launch keeps that setting on the entry.
  tunnels().setAutoReconnect("proj-a:zone-a:win:3389", false);
  fakeCore().replyNativeError(op::kLaunchRdp, "no RDP client installed");
  const auto outcome = result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  EXPECT_FALSE(outcome.started) << "a launch that failed is not reported as started";
  EXPECT_EQ(outcome.failure, "NativeError(no RDP client installed)");
  const auto noted = entry("proj-a:zone-a:win:3389");
  EXPECT_EQ(noted->status, app::state::TunnelStatus::connected);
  // The failure is written into the entry's message while the status stays connected and no stop
  // is called.
  EXPECT_EQ(noted->errorMessage, "Launch Failed: NativeError(no RDP client installed)");
  EXPECT_EQ(noted->localPort, 40001);
  EXPECT_EQ(noted->projectId, "proj-a");
  EXPECT_EQ(noted->zone, "zone-a");
  EXPECT_FALSE(noted->autoReconnect);
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 0);
}

// A tunnel opened only for a client that never started serves nobody.
TEST_F(LaunchTest, AFailedClientStartClosesTheTunnelTheLaunchOpened) {
  startsAnswer({40001, 40002});
  fakeCore().replyUnit(op::kStopConnection);
  fakeCore().replyNativeError(op::kLaunchRdp, "no RDP client installed");
  fakeCore().replyNativeError(op::kLaunchVnc, "no VNC client installed");
  const auto rdp = result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  const auto vnc = result(tunnels().launchVNC({"proj-a", "zone-a", "desk"}));
  EXPECT_FALSE(rdp.started);
  EXPECT_EQ(rdp.failure, "NativeError(no RDP client installed)");
  EXPECT_FALSE(vnc.started);
  EXPECT_EQ(vnc.failure, "NativeError(no VNC client installed)");
  // Each launch opened its own tunnel, so each failed client start stops one, leaving the table
  // empty.
  EXPECT_EQ(fakeCore().callCount(op::kStopConnection), 2);
  EXPECT_TRUE(tunnels().state().empty());
}

TEST_F(LaunchTest, ATunnelThatDoesNotOpenEndsTheLaunchWithTheTunnelsReason) {
  fakeCore().replyTunnelFailure(op::kStartConnection, "iap_denied", "IAP refused the tunnel");
  const auto outcome = result(tunnels().launchRDP({"proj-a", "zone-a", "win"}));
  EXPECT_FALSE(outcome.started);
  // The outcome carries the failure's message text, not its code iap_denied, and no client is
  // launched.
  EXPECT_EQ(outcome.failure, "IAP refused the tunnel");
  EXPECT_EQ(fakeCore().callCount(op::kLaunchRdp), 0);
  EXPECT_EQ(entry("proj-a:zone-a:win:3389")->status, app::state::TunnelStatus::error);
  pumpPending();
  EXPECT_TRUE(notifications.shown().empty());
}

}  // namespace
}  // namespace torvane::testing
