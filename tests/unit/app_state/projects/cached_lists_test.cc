// The project list and the single-project instance list: the five-minute cache on the injected
// clock, and the CLI-to-REST fallback of the instance list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/instances/instances_provider.h"
#include "app/src/state/projects/projects_provider.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

using namespace std::chrono_literals;

class CachedListsTest : public testing::StateFixture {
 protected:
  // Returns the settled result, value or error. It loops for as long as the future stays unready.
  template <class P>
  auto settledValue(const P& provider) {
    auto result = container().readFuture(provider);
    // Failed computations are retried on the clock; moving it along lets the retries run.
    while (!result.isReady()) {
      clock_.advance(10s);
      torvane::testing::pumpPending();
    }
    return result;
  }

  // Scripts an installed, authenticated CLI with one active account. It then keeps a listener on
  // accountProvider and pumps until the active account appears.
  void signIn() {
    core().replyValue(testing::op::checkGcloudInstalled, true);
    core().replyValue(testing::op::checkGcloudAuth, true);
    core().replyValue(testing::op::listGcloudAccounts,
                      wire::makeList<GcloudAccount>({{"me@x.com", "ACTIVE"}}));
    subscription_ =
        container().listen(accountProvider, [](const AccountState&, const AccountState&) {});
    pumpUntil([&] { return container().read(accountProvider).activeAccount.has_value(); });
  }

  // Holds the account listener for the rest of the test.
  torvane::state::Subscription subscription_;
};

// The cached list is reused 299 s after the first listing and listed again at 300 s, so it lives
// five minutes on clock_.
TEST_F(CachedListsTest, TheProjectListIsKeptFiveMinutesThenListedAgain) {
  signIn();
  core().replyValue(testing::op::listProjects,
                    wire::makeList<GcpProject>({{"alpha-project", "Alpha"}}));
  auto first = torvane::testing::awaitFuture(container().readFuture(projectsProvider));
  ASSERT_EQ(first.value().size(), 1u);
  EXPECT_EQ(core().callCount(testing::op::listProjects), 1);

  clock_.advance(299s);
  torvane::testing::awaitFuture(container().readFuture(projectsProvider)).value();
  EXPECT_EQ(core().callCount(testing::op::listProjects), 1);

  clock_.advance(1s);
  torvane::testing::awaitFuture(container().readFuture(projectsProvider)).value();
  EXPECT_EQ(core().callCount(testing::op::listProjects), 2);
}

// The CLI is installed but not authenticated, so projects resolve to an empty list and
// listProjects is never called.
TEST_F(CachedListsTest, WithoutAnAuthenticatedCliThereAreNoProjects) {
  core().replyValue(testing::op::checkGcloudInstalled, true);
  core().replyValue(testing::op::checkGcloudAuth, false);
  EXPECT_TRUE(
      torvane::testing::awaitFuture(container().readFuture(projectsProvider)).value().empty());
  EXPECT_EQ(core().callCount(testing::op::listProjects), 0);
}

// With no last project stored, the instance list is empty and no listing call is made.
TEST_F(CachedListsTest, WithoutALegacyProjectTheInstanceListIsEmptyAndNothingIsAsked) {
  EXPECT_TRUE(settledValue(instancesProvider).value().empty());
  EXPECT_EQ(core().callCount(testing::op::listInstances), 0);
}

class InstancesTest : public CachedListsTest {
 protected:
  // restart() makes the new container start from the stored last project id.
  void SetUp() override {
    store_.put(plugins::preference_keys::kLastProjectId, std::string("legacy-project"));
    restart();
    // A settled account state, so that only the clock recomputes the list.
    core().replyValue(testing::op::checkGcloudInstalled, false);
    torvane::testing::awaitFuture(container().readFuture(gcloudStatusProvider)).value();
    container().read(accountProvider);
    settle();
  }
};

// The CLI listing fails, so the REST listing is used and its record is converted to GcpInstance
// with cpuCount and isWindows kept.
TEST_F(InstancesTest, WhenTheCliFailsTheRestListIsConverted) {
  core().replyNativeError(testing::op::listInstances, "gcloud crashed");
  GcpInstanceClientLib rest;
  rest.name = "web-1";
  rest.status = "RUNNING";
  rest.zone = "us-central1-a";
  rest.machineType = "e2-medium";
  rest.cpuCount = 2;
  rest.labels = wire::makeList<wire::StringPair>();
  rest.isWindows = true;
  core().replyValue(testing::op::listInstancesClientLib,
                    wire::makeList<GcpInstanceClientLib>({rest}));

  const std::vector<GcpInstance> listed = settledValue(instancesProvider).value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "web-1");
  EXPECT_EQ(listed[0].cpuCount, 2u);
  EXPECT_TRUE(listed[0].isWindows);
  // Compares only the number of arguments of the two calls, not their values.
  EXPECT_EQ(core().callArguments(testing::op::listInstancesClientLib).size(),
            core().callArguments(testing::op::listInstances).size())
      << "both listings ask for the same project";
}

// The raised error is the REST one, printed as NativeError(<text>); the CLI error does not appear.
TEST_F(InstancesTest, WhenBothListingsFailTheRestFailureIsRaised) {
  core().replyNativeError(testing::op::listInstances, "gcloud crashed");
  core().replyNativeError(testing::op::listInstancesClientLib, "REST 403");
  const auto result = settledValue(instancesProvider);
  ASSERT_TRUE(result.hasError());
  EXPECT_EQ(async::printedForm(result.error()), "NativeError(REST 403)");
}

// A read 299 s later reuses the cached list; at 300 s listInstances runs a second time.
TEST_F(InstancesTest, TheInstanceListIsKeptFiveMinutes) {
  core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({}));
  const auto read = [&] {
    torvane::testing::awaitFuture(container().readFuture(instancesProvider)).value();
  };
  read();
  clock_.advance(299s);
  read();
  EXPECT_EQ(core().callCount(testing::op::listInstances), 1);
  clock_.advance(1s);
  read();
  EXPECT_EQ(core().callCount(testing::op::listInstances), 2);
}

}  // namespace
}  // namespace torvane::app::state
