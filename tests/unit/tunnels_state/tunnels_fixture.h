// A tunnel table of its own per test, over the fake native core, the fake clock and a recording
// notification service. Replies of the fake are queued per operation and the last one stays,
// so each test programs an operation's replies before its first call.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/src/features/gcloud_provider/connections_notifier.h"
#include "platform/async/fake_clock.h"
#include "platform/state/provider_container.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/unit/tunnels_state/log_capture.h"
#include "tests/unit/tunnels_state/native_operations.h"
#include "tests/unit/tunnels_state/recorded_notifications.h"

namespace torvane::testing {

class TunnelsTest : public ::testing::Test {
 protected:
  TunnelsTest() { fakeCore().reset(); }

  app::ConnectionsNotifier& tunnels() { return container.notifier(connections); }
  app::TunnelTable table() { return container.read(connections); }
  app::TunnelStatePtr entry(const std::string& key) { return table().find(key); }

  template <class T>
  static T result(async::Future<T> future) {
    return awaitFuture(std::move(future)).value();
  }
  static void finish(async::Future<void> future) { awaitFuture(std::move(future)).value(); }

  // Queues successful native starts, answered in this order.
  static void startsAnswer(std::initializer_list<int> localPorts) {
    for (int port : localPorts) {
      fakeCore().replyValue(op::kStartConnection, static_cast<uint16_t>(port));
    }
  }

  // Opens a tunnel whose queued native start answers `localPort`.
  void open(const std::string& instance, int remotePort, int localPort,
            const std::string& project = "proj-a", const std::string& zone = "zone-a") {
    ASSERT_EQ(result(tunnels().connect(project, zone, instance, remotePort)), localPort);
  }

  // One health tick, run to its end.
  void tick() {
    clock.advance(app::ConnectionsNotifier::kHealthCheckPeriod);
    pumpPending();
  }

  async::FakeClock clock;
  RecordedNotifications notifications{clock};
  DebugLogCapture logs;
  int instanceListRefreshes = 0;
  RdpClientType preferredRdp = RdpClientType::remmina;
  VncClientType preferredVnc = VncClientType::remmina;
  state::NotifierProvider<app::ConnectionsNotifier> connections{
      "activeConnectionsProvider", [this] {
        return std::make_shared<app::ConnectionsNotifier>(app::ConnectionsDependencies{
            .notifications = [this]() -> app::NotificationService& {
              return notifications.service();
            },
            .refreshInstanceList = [this](state::Ref&) { ++instanceListRefreshes; },
            .preferredRdpClient = [this](state::Ref&) { return preferredRdp; },
            .preferredVncClient = [this](state::Ref&) { return preferredVnc; },
        });
      }};
  state::ProviderContainer container{clock};
};

}  // namespace torvane::testing
