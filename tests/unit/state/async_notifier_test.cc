/*
 * Async notifiers inside a provider container: a build returning a future leaves the state loading
 * until that future completes, after which operations replace the value through setState.
 * Invalidate runs build again on the same notifier object and keeps the old value visible while
 * loading. A failed build stays loading and is retried on the same object once the fake clock has
 * moved on. Builds that co_await can still read other providers through ref(), and a build still
 * waiting when its autoDispose state goes ends without bringing it back. Tests drain microtasks so
 * completed futures reach the state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/state/async_notifier.h"
#include "platform/state/async_notifier_provider.h"
#include "platform/state/async_value.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"

namespace torvane::state {
namespace {

using Names = std::vector<std::string>;

// A holder whose loads wait for the test; a field of its own counts the profiles added.
class ProfilesNotifier : public AsyncNotifier<Names> {
 public:
  // builds counts build calls, and added counts add calls. Each build appends a completer, so
  // loads.at(k) belongs to build k + 1.
  int builds = 0;
  int added = 0;
  std::vector<async::Completer<Names>> loads;

  async::Future<Names> build() override {
    ++builds;
    loads.emplace_back();
    return loads.back().future();
  }

  void add(const std::string& name) {
    ++added;
    // Reads the current value, so add needs a build that has already completed.
    Names names = state().value();
    names.push_back(name);
    setState(AsyncValue<Names>::fromData(std::move(names)));
  }
};

const AsyncNotifierProvider<ProfilesNotifier> profilesProvider("profilesProvider");

TEST(AsyncNotifierTest, BuildResultBecomesTheValueAndOperationsReplaceIt) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  // The first read runs build, and the state stays loading until loads.at(0) completes.
  EXPECT_TRUE(container.read(profilesProvider).isLoading());

  container.notifier(profilesProvider).loads.at(0).complete({"main"});
  async::drainMicrotasks();
  // add replaces the state at once, with no microtask drain needed.
  container.notifier(profilesProvider).add("replica");

  EXPECT_EQ(container.read(profilesProvider).value(), (Names{"main", "replica"}));
  EXPECT_EQ(container.readFuture(profilesProvider).value(), (Names{"main", "replica"}));
}

TEST(AsyncNotifierTest, InvalidateBuildsAgainOnTheSameObjectKeepingTheOldValueMeanwhile) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  ProfilesNotifier& notifier = container.notifier(profilesProvider);
  notifier.loads.at(0).complete({"main"});
  async::drainMicrotasks();
  notifier.add("replica");

  container.invalidate(profilesProvider);
  const AsyncValue<Names> meanwhile = container.read(profilesProvider);
  EXPECT_TRUE(meanwhile.isLoading());
  // While the second build runs, the state is loading but still carries the last value.
  EXPECT_EQ(meanwhile.value(), (Names{"main", "replica"}));

  notifier.loads.at(1).complete({"reloaded"});
  async::drainMicrotasks();
  // The notifier is reused, so added is not reset by the rebuild.
  EXPECT_EQ(&container.notifier(profilesProvider), &notifier);
  EXPECT_EQ(notifier.builds, 2);
  EXPECT_EQ(notifier.added, 1);
  EXPECT_EQ(container.read(profilesProvider).value(), Names{"reloaded"});
}

TEST(AsyncNotifierTest, FailedBuildIsRetriedOnTheSameObject) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  ProfilesNotifier& notifier = container.notifier(profilesProvider);
  // A failed build leaves the state loading rather than failed.
  notifier.loads.at(0).completeError(std::make_exception_ptr(async::GenericFailure("locked")));
  async::drainMicrotasks();
  EXPECT_TRUE(container.read(profilesProvider).isLoading());

  clock.advance(std::chrono::milliseconds(200));
  // loads.at(1) exists only because a second build ran after the clock advanced 200 ms.
  notifier.loads.at(1).complete({"main"});
  async::drainMicrotasks();

  EXPECT_EQ(notifier.builds, 2);
  EXPECT_EQ(container.read(profilesProvider).value(), Names{"main"});
}

class OffsetNotifier : public Notifier<int> {
 public:
  int build() override { return 100; }
};

const NotifierProvider<OffsetNotifier> offsetProvider("offsetProvider");

// Awaits a gate the test opens, then reads another provider through its Ref.
class GatedNotifier : public AsyncNotifier<int> {
 public:
  explicit GatedNotifier(async::Future<int> gate) : gate_(std::move(gate)) {}

  async::Future<int> build() override {
    // Build suspends here, and ref() is used only after it resumes.
    const int base = co_await gate_;
    // offsetProvider builds to 100, so a gate of 1 gives 101.
    co_return base + ref().read(offsetProvider);
  }

 private:
  async::Future<int> gate_;
};

TEST(AsyncNotifierTest, BuildUsesRefAfterAnAwait) {
  async::FakeClock clock;
  async::Completer<int> gate;
  const AsyncNotifierProvider<GatedNotifier> gatedProvider(
      "gatedProvider", [&] { return std::make_shared<GatedNotifier>(gate.future()); });
  ProviderContainer container(clock);
  container.read(gatedProvider);

  gate.complete(1);
  async::drainMicrotasks();

  EXPECT_EQ(container.read(gatedProvider).value(), 101);
}

TEST(AsyncNotifierTest, BuildStillAwaitingWhenDisposedEndsWithoutEffect) {
  async::FakeClock clock;
  async::Completer<int> gate;
  const AsyncNotifierProvider<GatedNotifier> gatedProvider(
      "gatedProvider", [&] { return std::make_shared<GatedNotifier>(gate.future()); },
      Lifetime::autoDispose);
  ProviderContainer container(clock);
  // With autoDispose and nobody listening, draining drops the provider's state while build still
  // awaits the gate.
  container.read(gatedProvider);
  async::drainMicrotasks();
  ASSERT_FALSE(container.contains(gatedProvider));

  // The notifier outlives its provider's state until its build ends, so this is safe.
  gate.complete(1);
  // The resumed build must not put the provider's state back into the container.
  async::drainMicrotasks();

  EXPECT_FALSE(container.contains(gatedProvider));
}

}  // namespace
}  // namespace torvane::state
