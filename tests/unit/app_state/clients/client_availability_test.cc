// The installed clients: the dependency summary, and the client lists that turn failures into
// empty lists.
#include <gtest/gtest.h>

#include <chrono>

#include "app/src/state/clients/client_availability_providers.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

using namespace std::chrono_literals;

class ClientAvailabilityTest : public testing::StateFixture {
 protected:
  template <class P>
  auto settled(const P& provider) {
    // readFuture starts the provider and returns its future. Each round advances the fake clock by
    // 10 s and pumps pending work, until a retried failure or a value finally resolves it.
    auto result = container().readFuture(provider);
    // A failed summary is retried on the clock before its failure shows.
    while (!result.isReady()) {
      clock_.advance(10s);
      torvane::testing::pumpPending();
    }
    return result;
  }

  // Programs every check the summary reads; vncFails swaps the VNC answer for a fault.
  void programAll(bool vncFails = false) {
    core().replyValue(testing::op::checkGcloudInstalled, true);
    core().replyValue(testing::op::getAvailableRdpClients, wire::makeList<RdpClientType>({}));
    if (vncFails) {
      core().replyFault(testing::op::getAvailableVncClients, "vnc probe crashed");
    } else {
      core().replyValue(
          testing::op::getAvailableVncClients,
          wire::makeList<VncClientType>({VncClientType::tigerVnc, VncClientType::krdc}));
    }
    core().replyValue(testing::op::getAvailableDbClients,
                      wire::makeList<DbClientType>({DbClientType::dBeaver}));
    SshfsStatus sshfs;
    sshfs.available = true;
    // canMount() is written through the reference it returns.
    sshfs.canMount() = false;
    sshfs.messages = wire::makeList<std::string>();
    core().replyValue(testing::op::getSshfsStatus, sshfs);
  }
};

TEST_F(ClientAvailabilityTest, TheSummaryCountsTheClientsAndTakesTheFirstSshfsFlag) {
  programAll();
  // From the programmed replies: CLI installed, 0 RDP clients, 2 VNC clients, 1 database client,
  // and the SSHFS available flag, true.
  EXPECT_EQ(settled(dependencyStatusProvider).value(), (DependencyStatus{true, 0, 2, 1, true}));
  EXPECT_TRUE(settled(availableRdpClientsProvider).value().empty());
  EXPECT_EQ(settled(availableVncClientsProvider).value(),
            (std::vector<VncClientType>{VncClientType::tigerVnc, VncClientType::krdc}));
}

// The summary fails on the VNC fault, while the VNC list turns that fault into an empty list and
// the RDP list is unaffected.
TEST_F(ClientAvailabilityTest, AFailingVncCheckFailsTheSummaryAndEmptiesOnlyTheVncList) {
  programAll(true);
  EXPECT_TRUE(settled(dependencyStatusProvider).hasError());
  EXPECT_TRUE(settled(availableVncClientsProvider).value().empty());
  EXPECT_FALSE(settled(availableRdpClientsProvider).hasError());
}

// Only the RDP probe is programmed here; its fault becomes an empty list rather than an error.
TEST_F(ClientAvailabilityTest, AFailingRdpCheckGivesAnEmptyList) {
  core().replyFault(testing::op::getAvailableRdpClients, "rdp probe crashed");
  EXPECT_TRUE(settled(availableRdpClientsProvider).value().empty());
}

}  // namespace
}  // namespace torvane::app::state
