/*
 * Tests how a provider container carries changes through watched dependencies. A notifier-backed
 * number feeds derived providers whose computations are counted. Each test drives the container
 * with setState, invalidate, read or watch, then drains microtasks before checking what listeners
 * saw and how often each computation ran. Listened dependants are expected to recompute when
 * microtasks drain, and unlistened ones only at their next read; an equal value causes no
 * recompute. Failures are expected to reach dependants and, for listened providers, to be logged,
 * while cycles are expected to raise StateError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/microtask.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"
#include "warning_capture.h"

namespace torvane::state {
namespace {

class NumberNotifier : public Notifier<int> {
 public:
  // The starting value 1 is what the doubling tests rely on: the first read of the doubled
  // provider gives 1 * 2 = 2.
  int build() override { return 1; }
};

const NotifierProvider<NumberNotifier> numberProvider("numberProvider");

// Counts the computations of a provider that doubles numberProvider.
struct Doubling {
  int computations = 0;
  // Each run increments the counter, so tests can tell how many times the container computed this
  // provider; watching numberProvider is what makes it a dependant.
  Provider<int> provider{"doubledProvider", [this](Ref& ref) {
                           ++computations;
                           return ref.watch(numberProvider) * 2;
                         }};
};

TEST(DependencyTest, ChangeOfDependencyRecomputesListenedDependant) {
  async::FakeClock clock;
  Doubling doubling;
  ProviderContainer container(clock);
  std::vector<int> seen;
  Subscription subscription =
      container.watch(doubling.provider, [&](const int& next) { seen.push_back(next); });

  container.notifier(numberProvider).setState(5);
  // Recomputing a listened dependant is expected to wait for the microtask drain, so the
  // assertions come after it.
  async::drainMicrotasks();

  EXPECT_EQ(seen, (std::vector<int>{10}));
  // Two computations, the first on watch and the second after setState(5), yet seen holds only 5 *
  // 2 = 10, so the listener is not expected to receive the initial value 2.
  EXPECT_EQ(doubling.computations, 2);
}

TEST(DependencyTest, EqualValueOfDependencyDoesNotRecompute) {
  async::FakeClock clock;
  Doubling doubling;
  ProviderContainer container(clock);
  EXPECT_EQ(container.read(doubling.provider), 2);

  // The number is already 1, so setting 1 again is expected to mark nothing stale and the counter
  // stays at 1.
  container.notifier(numberProvider).setState(1);
  async::drainMicrotasks();

  EXPECT_EQ(container.read(doubling.provider), 2);
  EXPECT_EQ(doubling.computations, 1);
}

TEST(DependencyTest, UnlistenedDependantRecomputesAtItsNextRead) {
  async::FakeClock clock;
  Doubling doubling;
  ProviderContainer container(clock);
  EXPECT_EQ(container.read(doubling.provider), 2);

  container.notifier(numberProvider).setState(4);
  async::drainMicrotasks();
  // With no listener the drain recomputes nothing; the counter stays at 1 until the next read,
  // which gives 4 * 2 = 8.
  EXPECT_EQ(doubling.computations, 1);

  EXPECT_EQ(container.read(doubling.provider), 8);
  EXPECT_EQ(doubling.computations, 2);
}

TEST(DependencyTest, ReadRightAfterInvalidatingADependencyIsFresh) {
  async::FakeClock clock;
  int source = 1;
  // The lambda reads source by reference, so assigning source alone changes nothing until
  // invalidate makes the container run the lambda again.
  const Provider<int> sourceProvider("sourceProvider", [&](Ref&) { return source; });
  const Provider<int> plusOneProvider("plusOneProvider",
                                      [&](Ref& ref) { return ref.watch(sourceProvider) + 1; });
  ProviderContainer container(clock);
  EXPECT_EQ(container.read(plusOneProvider), 2);

  source = 10;
  container.invalidate(sourceProvider);

  // No microtask has run: the read itself brings the chain up to date.
  EXPECT_EQ(container.read(plusOneProvider), 11);
}

TEST(DependencyTest, ChainRecomputesToTheListenedEnd) {
  async::FakeClock clock;
  const Provider<int> middleProvider("middleProvider",
                                     [](Ref& ref) { return ref.watch(numberProvider) + 100; });
  const Provider<std::string> endProvider(
      "endProvider", [&](Ref& ref) { return std::to_string(ref.watch(middleProvider)); });
  ProviderContainer container(clock);
  std::vector<std::string> seen;
  Subscription subscription =
      container.watch(endProvider, [&](const std::string& next) { seen.push_back(next); });

  container.notifier(numberProvider).setState(2);
  async::drainMicrotasks();

  // Trace: 2 + 100 = 102 in the middle provider, turned into text at the end; only this changed
  // value reaches the listener.
  EXPECT_EQ(seen, (std::vector<std::string>{"102"}));
}

TEST(DependencyTest, FailureOfDependencyReachesDependantAndRecovers) {
  async::FakeClock clock;
  const Provider<int> checkedProvider("checkedProvider", [](Ref& ref) {
    const int number = ref.watch(numberProvider);
    if (number < 0) throw async::GenericFailure("negative");
    return number;
  });
  const Provider<int> tripledProvider("tripledProvider",
                                      [&](Ref& ref) { return ref.watch(checkedProvider) * 3; });
  ProviderContainer container(clock);
  EXPECT_EQ(container.read(tripledProvider), 3);

  container.notifier(numberProvider).setState(-1);
  // With -1 the dependency throws, and the read of the dependant is expected to rethrow the same
  // GenericFailure instead of returning a value.
  EXPECT_THROW(container.read(tripledProvider), async::GenericFailure);

  container.notifier(numberProvider).setState(1);
  // Setting the number back to 1 recovers the chain without an explicit invalidate: 1 * 3 = 3.
  EXPECT_EQ(container.read(tripledProvider), 3);
}

TEST(DependencyTest, FailedRecomputeOfAListenedProviderIsLogged) {
  async::FakeClock clock;
  const Provider<int> checkedProvider("checkedProvider", [](Ref& ref) {
    if (ref.watch(numberProvider) < 0) throw async::GenericFailure("negative");
    return 0;
  });
  ProviderContainer container(clock);
  Subscription subscription = container.watch(checkedProvider, [](const int&) {});
  // The capture opens after the subscription, so only warnings from the failed recompute are
  // counted; the test expects exactly one line, naming both the provider and the failure message.
  testing::WarningCapture warnings;

  container.notifier(numberProvider).setState(-1);
  async::drainMicrotasks();

  ASSERT_EQ(warnings.lines().size(), 1u);
  EXPECT_NE(warnings.lines()[0].find("checkedProvider"), std::string::npos);
  EXPECT_NE(warnings.lines()[0].find("negative"), std::string::npos);
}

TEST(DependencyTest, ListenerOpenedByAComputationEndsWithIt) {
  async::FakeClock clock;
  std::vector<int> heard;
  int computations = 0;
  const Provider<int> observerProvider("observerProvider", [&](Ref& ref) {
    const int computation = ++computations;
    // Each computation opens a listener tagged with its own number. heard ends as {1, 2}, so
    // setState(3) reached only listener 2, which shows that invalidate ended listener 1 along with
    // its computation.
    ref.listen(numberProvider,
               [&heard, computation](const int&, const int&) { heard.push_back(computation); });
    return computation;
  });
  ProviderContainer container(clock);
  container.read(observerProvider);
  container.notifier(numberProvider).setState(2);

  container.invalidate(observerProvider);
  container.read(observerProvider);
  container.notifier(numberProvider).setState(3);

  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

// Two providers that watch each other, and one that watches itself.
struct Cycles {
  // ping and pong each need the other's value, and self needs its own, so none of them can ever
  // produce a value.
  Provider<int> ping{"pingProvider", [this](Ref& ref) {
                       return ref.watch(pong) + 1;
                     }};
  Provider<int> pong{"pongProvider", [this](Ref& ref) {
                       return ref.watch(ping) + 1;
                     }};
  Provider<int> self{"selfProvider", [this](Ref& ref) {
                       return ref.watch(self);
                     }};
};

TEST(DependencyTest, CircularDependencyFailsWithStateErrorInsteadOfRecursing) {
  async::FakeClock clock;
  Cycles cycles;
  ProviderContainer container(clock);

  // Reading either cycle is expected to throw StateError instead of recursing without bound.
  EXPECT_THROW(container.read(cycles.ping), async::StateError);
  EXPECT_THROW(container.read(cycles.self), async::StateError);
}

}  // namespace
}  // namespace torvane::state
