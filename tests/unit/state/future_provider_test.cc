/*
 * Tests future providers, whose reads give an AsyncValue. It is loading until the computation
 * completes, keeps the previous data or error while a recompute is loading, and ignores the
 * results of computations that were replaced. Most tests use ControlledComputation, whose pending
 * completers the test completes by index in the order the container started the computations, then
 * drains microtasks so that results are delivered. describe turns each AsyncValue into a short
 * string, so listener histories compare as vectors. Coroutine helpers cover watching another
 * future provider and a Ref held across an await.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlled_computation.h"
#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/state/async_value.h"
#include "platform/state/future_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"

namespace torvane::state {
namespace {

using testing::ControlledComputation;

std::exception_ptr programmingError() {
  // Wraps a StateError as the failure a computation completes with, giving the error state tested
  // below.
  return std::make_exception_ptr(async::StateError("broken"));
}

// "loading", "data:N", "error", with "+" marking a kept result while loading.
std::string describe(const AsyncValue<int>& value) {
  std::string text;
  // The checks run in order: an error replaces any data text, and loading wraps whatever remains.
  // For example, loading with kept data 5 gives "loading+data:5", and loading with nothing kept
  // gives "loading".
  if (value.hasValue()) text = "data:" + std::to_string(value.value());
  if (value.hasError()) text = "error";
  if (value.isLoading()) text = text.empty() ? "loading" : "loading+" + text;
  return text;
}

TEST(FutureProviderTest, LoadingUntilTheFirstResultThenData) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  ProviderContainer container(clock);

  // The first read starts computation 0, and before it completes the read reports loading with no
  // kept result.
  EXPECT_EQ(describe(container.read(computation.provider)), "loading");

  computation.pending.at(0).complete(5);
  async::drainMicrotasks();

  EXPECT_EQ(describe(container.read(computation.provider)), "data:5");
}

TEST(FutureProviderTest, RecomputeKeepsShowingThePreviousData) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  ProviderContainer container(clock);
  std::vector<std::string> seen;
  Subscription subscription = container.watch(
      computation.provider, [&](const AsyncValue<int>& next) { seen.push_back(describe(next)); });
  computation.pending.at(0).complete(5);
  async::drainMicrotasks();

  // Invalidation starts computation 1, which adds a second completer; until it completes, the
  // value is loading with data 5 kept.
  container.invalidate(computation.provider);
  async::drainMicrotasks();
  EXPECT_EQ(describe(container.read(computation.provider)), "loading+data:5");
  computation.pending.at(1).complete(6);
  async::drainMicrotasks();

  EXPECT_EQ(seen, (std::vector<std::string>{"data:5", "loading+data:5", "data:6"}));
}

TEST(FutureProviderTest, RecomputeKeepsShowingThePreviousError) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  ProviderContainer container(clock);
  container.read(computation.provider);
  computation.pending.at(0).completeError(programmingError());
  async::drainMicrotasks();
  EXPECT_EQ(describe(container.read(computation.provider)), "error");

  container.invalidate(computation.provider);

  // The error from computation 0 stays visible beside the loading flag until computation 1
  // completes with 1.
  EXPECT_EQ(describe(container.read(computation.provider)), "loading+error");
  computation.pending.at(1).complete(1);
  async::drainMicrotasks();
  EXPECT_EQ(describe(container.read(computation.provider)), "data:1");
}

// One combination of the replaced computation's finishing order and outcome; name becomes the
// suffix of the generated test name.
struct StaleCase {
  const char* name;
  bool staleFinishesFirst;
  bool staleFails;
};

class StaleResultTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleResultTest, ResultOfAReplacedComputationIsDropped) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  ProviderContainer container(clock);
  std::vector<std::string> seen;
  Subscription subscription = container.watch(
      computation.provider, [&](const AsyncValue<int>& next) { seen.push_back(describe(next)); });
  // Invalidating right after watch replaces computation 0 before it completes, so there are two
  // completers and index 0 is the stale one.
  container.invalidate(computation.provider);
  async::drainMicrotasks();
  ASSERT_EQ(computation.pending.size(), 2u);

  const auto finishStale = [&] {
    if (GetParam().staleFails) {
      computation.pending[0].completeError(std::make_exception_ptr(async::GenericFailure("old")));
    } else {
      computation.pending[0].complete(1);
    }
    async::drainMicrotasks();
  };
  if (GetParam().staleFinishesFirst) finishStale();
  computation.pending[1].complete(2);
  async::drainMicrotasks();
  if (!GetParam().staleFinishesFirst) finishStale();

  EXPECT_EQ(describe(container.read(computation.provider)), "data:2");
  // Only computation 1's value reaches the listener, whatever order the two finished in and
  // whether the stale one failed.
  EXPECT_EQ(seen, (std::vector<std::string>{"data:2"}));
  // A stale failure schedules no retry either.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, StaleResultTest,
                         ::testing::Values(StaleCase{"StaleFinishesLast", false, false},
                                           StaleCase{"StaleFinishesFirst", true, false},
                                           StaleCase{"StaleFailsLast", false, true},
                                           StaleCase{"StaleFailsFirst", true, true}),
                         [](const ::testing::TestParamInfo<StaleCase>& info) {
                           return info.param.name;
                         });

TEST(FutureProviderTest, ReadFutureCompletesWhenTheResultIsSettled) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  ProviderContainer container(clock);

  // The read future stays unready while the computation is pending and completes with 9 once it is
  // settled; a second readFuture after that is already ready.
  async::Future<int> waiting = container.readFuture(computation.provider);
  async::drainMicrotasks();
  EXPECT_FALSE(waiting.isReady());
  computation.pending.at(0).complete(9);
  async::drainMicrotasks();

  ASSERT_TRUE(waiting.isReady());
  EXPECT_EQ(waiting.value(), 9);
  EXPECT_EQ(container.readFuture(computation.provider).value(), 9);
}

async::Future<std::string> labelOf(Ref& ref, const FutureProvider<int>* source, int* computations) {
  ++*computations;
  // Awaiting watchFuture waits for the source's result, and a new source computation is expected
  // to run this coroutine again.
  const int number = co_await ref.watchFuture(*source);
  co_return "#" + std::to_string(number);
}

TEST(FutureProviderTest, WatchingAFutureRecomputesOncePerNewComputationOfIt) {
  async::FakeClock clock;
  ControlledComputation<int> computation("numberFutureProvider");
  int computations = 0;
  const FutureProvider<std::string> labelProvider("labelProvider", [&](Ref& ref) {
    return labelOf(ref, &computation.provider, &computations);
  });
  ProviderContainer container(clock);
  Subscription subscription = container.watch(labelProvider, [](const auto&) {});

  computation.pending.at(0).complete(1);
  async::drainMicrotasks();
  EXPECT_EQ(container.read(labelProvider).value(), "#1");
  // computations counts how many times the coroutine started: 1 here, and 2 after the source is
  // invalidated and completed with 2, which gives "#2".
  EXPECT_EQ(computations, 1);

  container.invalidate(computation.provider);
  async::drainMicrotasks();
  computation.pending.at(1).complete(2);
  async::drainMicrotasks();

  EXPECT_EQ(container.read(labelProvider).value(), "#2");
  EXPECT_EQ(computations, 2);
}

async::Future<int> awaitGate(Ref& ref, async::Future<int> gate, bool* mountedAfterGate) {
  const int value = co_await gate;
  *mountedAfterGate = ref.mounted();
  co_return value;
}

TEST(FutureProviderTest, RefHeldAcrossAnAwaitTellsThatItsComputationWasReplaced) {
  async::FakeClock clock;
  async::Completer<int> gate;
  bool firstMounted = true;
  bool secondMounted = false;
  int computations = 0;
  const FutureProvider<int> gatedProvider("gatedProvider", [&](Ref& ref) {
    // The first computation writes to firstMounted and the second to secondMounted; both await
    // futures from the same gate completer.
    return awaitGate(ref, gate.future(), ++computations == 1 ? &firstMounted : &secondMounted);
  });
  ProviderContainer container(clock);
  container.read(gatedProvider);
  container.invalidate(gatedProvider);
  container.read(gatedProvider);

  gate.complete(3);
  async::drainMicrotasks();

  // The first computation, replaced by the invalidate, is expected to see false, while the second
  // sees true and supplies the value 3.
  EXPECT_FALSE(firstMounted);
  EXPECT_TRUE(secondMounted);
  EXPECT_EQ(container.read(gatedProvider).value(), 3);
}

}  // namespace
}  // namespace torvane::state
