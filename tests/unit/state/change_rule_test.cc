/*
 * Decides when a notifier's setState tells subscribers. For a type with operator==, an equal value
 * still replaces the held one but tells nobody; a type without one counts as changed on every set.
 * listen passes previous and next, while watch passes only next. Subscribers run in subscription
 * order. One that throws is logged as a warning naming the provider and the rest still run, and
 * one that closes a later subscription keeps it from being told in the same round.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/fake_clock.h"
#include "platform/async/microtask.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider_container.h"
#include "warning_capture.h"

namespace torvane::state {
namespace {

// A value with an equality of its own that ignores the revision, so a test can tell whether
// the held object was replaced.
struct Tagged {
  std::string key;
  int revision = 0;
  // Equality looks only at key, so Tagged{"a", 7} equals the built Tagged{"a", 0}.
  friend bool operator==(const Tagged& a, const Tagged& b) { return a.key == b.key; }
};

class TaggedNotifier : public Notifier<Tagged> {
 public:
  Tagged build() override { return Tagged{"a", 0}; }
};

const NotifierProvider<TaggedNotifier> taggedProvider("taggedProvider");

// No operator==: compared by identity of the held object.
struct Opaque {
  int number = 0;
};

class OpaqueNotifier : public Notifier<Opaque> {
 public:
  Opaque build() override { return Opaque{1}; }
};

const NotifierProvider<OpaqueNotifier> opaqueProvider("opaqueProvider");

class CounterNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
};

const NotifierProvider<CounterNotifier> counterProvider("counterProvider");

TEST(ChangeRuleTest, EqualValueReplacesWithoutTellingListeners) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  int told = 0;
  Subscription subscription =
      container.listen(taggedProvider, [&](const Tagged&, const Tagged&) { ++told; });

  container.notifier(taggedProvider).setState(Tagged{"a", 7});

  EXPECT_EQ(told, 0);
  // The value itself is replaced: a later read sees the new record.
  EXPECT_EQ(container.read(taggedProvider).revision, 7);
}

TEST(ChangeRuleTest, DifferentValueTellsListenersPreviousAndNext) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  std::vector<std::string> told;
  Subscription subscription =
      container.listen(taggedProvider, [&](const Tagged& previous, const Tagged& next) {
        told.push_back(previous.key + "->" + next.key);
      });

  // The second "b" equals the first and tells nobody, so only "a->b" and "b->c" are seen.
  container.notifier(taggedProvider).setState(Tagged{"b"});
  container.notifier(taggedProvider).setState(Tagged{"b"});
  container.notifier(taggedProvider).setState(Tagged{"c"});

  EXPECT_EQ(told, (std::vector<std::string>{"a->b", "b->c"}));
}

TEST(ChangeRuleTest, ValueWithoutEqualityIsAlwaysANewValue) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  int told = 0;
  Subscription subscription =
      container.listen(opaqueProvider, [&](const Opaque&, const Opaque&) { ++told; });

  // The same contents twice: two new objects, so two changes.
  container.notifier(opaqueProvider).setState(Opaque{1});
  container.notifier(opaqueProvider).setState(Opaque{1});

  EXPECT_EQ(told, 2);
}

TEST(ChangeRuleTest, WatchReceivesEachNewValue) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  std::vector<int> seen;
  Subscription subscription =
      container.watch(counterProvider, [&](const int& next) { seen.push_back(next); });

  container.notifier(counterProvider).setState(1);
  // An int equal to the current value is skipped as well, so seen gets 1 once.
  container.notifier(counterProvider).setState(1);
  container.notifier(counterProvider).setState(2);

  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(ChangeRuleTest, ClosedSubscriptionIsNotTold) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  int told = 0;
  Subscription subscription = container.watch(counterProvider, [&](const int&) { ++told; });

  // A closed subscription is never called for a set made after the close.
  subscription.close();
  container.notifier(counterProvider).setState(5);

  EXPECT_EQ(told, 0);
}

TEST(ChangeRuleTest, ThrowingListenerIsLoggedAndOthersAreStillTold) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  testing::WarningCapture warnings;
  int toldAfter = 0;
  // The throwing watcher comes first, and the second is still told.
  Subscription throwing = container.watch(
      counterProvider, [](const int&) { throw std::runtime_error("listener broke"); });
  Subscription other = container.watch(counterProvider, [&](const int&) { ++toldAfter; });

  container.notifier(counterProvider).setState(3);

  EXPECT_EQ(toldAfter, 1);
  ASSERT_EQ(warnings.lines().size(), 1u);
  // The warning names the provider by the debug name given to its constructor.
  EXPECT_NE(warnings.lines()[0].find("listener of counterProvider"), std::string::npos);
}

TEST(ChangeRuleTest, ListenerClosingAnotherStopsItBeforeItIsTold) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  // Default-constructed so the first lambda can capture it by reference. The assignment below then
  // gives it the real subscription.
  Subscription second;
  int secondTold = 0;
  // First subscribed, so it runs before second and closes it within the same notification round.
  Subscription first = container.watch(counterProvider, [&](const int&) { second.close(); });
  second = container.watch(counterProvider, [&](const int&) { ++secondTold; });

  container.notifier(counterProvider).setState(4);

  EXPECT_EQ(secondTold, 0);
}

}  // namespace
}  // namespace torvane::state
