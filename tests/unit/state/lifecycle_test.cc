/*
 * Tests when providers are disposed and what runs at that point: onDispose callbacks on
 * invalidation, on a dependency change and at the end of the container, and removal of autoDispose
 * providers once nothing listens to them, watches them or holds a keep-alive link on them.
 * Recorded counts its computations and logs which computation each disposal belonged to, while
 * switchProvider gives it a dependency to change. Later tests cover a self-expiring cache built
 * from a timer, a keep-alive link and invalidateSelf on the fake clock. They also cover failing
 * the readers of a disposed computation, and a subscription that outlives its container.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "controlled_computation.h"
#include "platform/async/clock.h"
#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/state/keep_alive_link.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"
#include "warning_capture.h"

namespace torvane::state {
namespace {

class SwitchNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
};

const NotifierProvider<SwitchNotifier> switchProvider("switchProvider");

// A provider that records its computations and the disposals of each, numbered.
struct Recorded {
  explicit Recorded(Lifetime lifetime)
      : provider(
            "recordedProvider",
            [this](Ref& ref) {
              // Numbering each computation lets disposed show whose callback ran; the callback
              // captures the number by value.
              const int computation = ++computations;
              ref.watch(switchProvider);
              ref.onDispose([this, computation] { disposed.push_back(computation); });
              return computation;
            },
            lifetime) {}

  int computations = 0;
  std::vector<int> disposed;
  Provider<int> provider;
};

TEST(LifecycleTest, OnDisposeRunsWhenInvalidatedBeforeTheRecompute) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::keepAlive);
  ProviderContainer container(clock);
  container.read(recorded.provider);

  container.invalidate(recorded.provider);

  // Invalidate runs computation 1's dispose callback at once, but the recompute waits for the next
  // read, which gives 2.
  EXPECT_EQ(recorded.disposed, std::vector<int>{1});
  EXPECT_EQ(recorded.computations, 1);
  EXPECT_EQ(container.read(recorded.provider), 2);
}

TEST(LifecycleTest, OnDisposeRunsWhenADependencyChanges) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::keepAlive);
  ProviderContainer container(clock);
  container.read(recorded.provider);

  // No drain is needed: changing the watched switch disposes computation 1 right away.
  container.notifier(switchProvider).setState(1);

  EXPECT_EQ(recorded.disposed, std::vector<int>{1});
}

TEST(LifecycleTest, OnDisposeRunsOnceWhenTheContainerEnds) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::keepAlive);
  {
    ProviderContainer container(clock);
    container.read(recorded.provider);
    container.invalidate(recorded.provider);
    container.read(recorded.provider);
  }
  // Ending the container disposes computation 2, the one still alive; computation 1 was already
  // disposed by invalidate and is not disposed again.
  EXPECT_EQ(recorded.disposed, (std::vector<int>{1, 2}));
}

TEST(LifecycleTest, ThrowingDisposalIsLoggedAndTheRestStillRuns) {
  async::FakeClock clock;
  bool laterRan = false;
  const Provider<int> provider("disposingProvider", [&](Ref& ref) {
    // The first callback throws; the test expects the second callback to run anyway and one
    // warning line that names the callback's provider.
    ref.onDispose([] { throw async::GenericFailure("cleanup failed"); });
    ref.onDispose([&] { laterRan = true; });
    return 0;
  });
  ProviderContainer container(clock);
  container.read(provider);
  testing::WarningCapture warnings;

  container.invalidate(provider);

  EXPECT_TRUE(laterRan);
  ASSERT_EQ(warnings.lines().size(), 1u);
  EXPECT_NE(warnings.lines()[0].find("onDispose of disposingProvider"), std::string::npos);
}

TEST(LifecycleTest, KeepAliveProviderStaysWhenNothingWatchesIt) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::keepAlive);
  ProviderContainer container(clock);
  {
    // The subscription closes at the end of this block; keepAlive is expected to keep the value 1
    // without recomputing or disposing it.
    Subscription subscription = container.watch(recorded.provider, [](const int&) {});
  }
  async::drainMicrotasks();

  EXPECT_TRUE(container.contains(recorded.provider));
  EXPECT_EQ(container.read(recorded.provider), 1);
  EXPECT_TRUE(recorded.disposed.empty());
}

TEST(LifecycleTest, AutoDisposeProviderGoesWithItsLastListener) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::autoDispose);
  ProviderContainer container(clock);
  std::optional<Subscription> subscription = container.watch(recorded.provider, [](const int&) {});
  async::drainMicrotasks();
  EXPECT_TRUE(container.contains(recorded.provider));

  // Dropping the last subscription and draining removes the autoDispose provider and runs
  // computation 1's dispose callback.
  subscription.reset();
  async::drainMicrotasks();

  EXPECT_FALSE(container.contains(recorded.provider));
  EXPECT_EQ(recorded.disposed, std::vector<int>{1});
  // Read again, it starts over.
  EXPECT_EQ(container.read(recorded.provider), 2);
}

TEST(LifecycleTest, AutoDisposeProviderStaysWhileAnotherWatchesIt) {
  async::FakeClock clock;
  Recorded recorded(Lifetime::autoDispose);
  const Provider<int> dependantProvider("dependantProvider",
                                        [&](Ref& ref) { return ref.watch(recorded.provider); });
  ProviderContainer container(clock);
  container.read(dependantProvider);
  async::drainMicrotasks();
  EXPECT_TRUE(container.contains(recorded.provider));

  // Invalidating the dependant without reading it again leaves nothing watching recordedProvider,
  // so the drain removes it.
  container.invalidate(dependantProvider);
  async::drainMicrotasks();

  EXPECT_FALSE(container.contains(recorded.provider));
}

TEST(LifecycleTest, KeepAliveLinkHoldsAnAutoDisposeProviderUntilClosed) {
  async::FakeClock clock;
  KeepAliveLink link;
  const Provider<int> heldProvider(
      "heldProvider",
      [&](Ref& ref) {
        // Storing the link outside the computation holds this autoDispose provider while nothing
        // listens to it.
        link = ref.keepAlive();
        return 0;
      },
      Lifetime::autoDispose);
  ProviderContainer container(clock);
  container.read(heldProvider);
  async::drainMicrotasks();
  EXPECT_TRUE(container.contains(heldProvider));

  link.close();
  // Closing twice is expected to be harmless; the provider is removed only after the drain.
  link.close();
  async::drainMicrotasks();

  EXPECT_FALSE(container.contains(heldProvider));
}

// Keeps its value for five minutes, then invalidates itself; the timer goes with the value.
int computeCachedListing(Ref& ref, int* computations) {
  KeepAliveLink link = ref.keepAlive();
  // The timer lives in a shared_ptr so the dispose callback, which runs after this function has
  // returned, can still reach it and reset it.
  std::shared_ptr<async::Timer> expiry = std::make_shared<async::Timer>(ref.clock().startTimer(
      std::chrono::minutes(5),
      [&ref, link] {
        // Closing the link before invalidating lets the provider be removed if nothing listens; in
        // the test the subscription keeps it.
        link.close();
        ref.invalidateSelf();
      },
      false));
  // Resetting the timer on disposal cancels the old expiry whenever the value is replaced early,
  // so at most one timer of this provider stays pending.
  ref.onDispose([expiry] { expiry->reset(); });
  return ++*computations;
}

TEST(LifecycleTest, SelfInvalidatingCacheIsComputedAgainAfterItsExpiry) {
  async::FakeClock clock;
  int computations = 0;
  const Provider<int> cachedProvider(
      "cachedProvider", [&](Ref& ref) { return computeCachedListing(ref, &computations); },
      Lifetime::autoDispose);
  ProviderContainer container(clock);
  std::vector<int> seen;
  Subscription subscription =
      container.watch(cachedProvider, [&](const int& next) { seen.push_back(next); });

  // At minute 5 the first expiry fires, and the recompute gives 2, the first value the listener
  // hears.
  clock.advance(std::chrono::minutes(5));
  EXPECT_EQ(seen, std::vector<int>{2});

  // An invalidation in between cancels the old expiry: only the new one counts.
  clock.advance(std::chrono::minutes(1));
  container.invalidate(cachedProvider);
  async::drainMicrotasks();
  // Trace: value 2's timer, due at minute 10, was cancelled by the invalidation at minute 6, which
  // produced 3. The timer of value 3, due at minute 11, is the one still pending.
  clock.advance(std::chrono::minutes(4));
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

TEST(LifecycleTest, DisposalFailsWhoeverAwaitsTheResultAndDropsTheLateResult) {
  async::FakeClock clock;
  testing::ControlledComputation<int> computation("pendingProvider", Lifetime::autoDispose);
  ProviderContainer container(clock);
  // Nothing listens to this autoDispose provider, so the drain removes it while computation 0 is
  // pending, and the waiting future fails with StateError.
  async::Future<int> waiting = container.readFuture(computation.provider);

  async::drainMicrotasks();
  ASSERT_FALSE(container.contains(computation.provider));
  ASSERT_TRUE(waiting.isReady());
  EXPECT_THROW(waiting.value(), async::StateError);

  // Completing the dropped computation afterwards must not bring the provider back into the
  // container.
  computation.pending.at(0).complete(1);
  async::drainMicrotasks();
  EXPECT_FALSE(container.contains(computation.provider));
}

TEST(LifecycleTest, SubscriptionMayOutliveItsContainer) {
  async::FakeClock clock;
  Subscription subscription;
  {
    ProviderContainer container(clock);
    subscription = container.watch(switchProvider, [](const int&) {});
  }
  // Closing after the container has ended is expected to return without error.
  subscription.close();
}

}  // namespace
}  // namespace torvane::state
