/*
 * Tests notifiers, objects that keep a value built by build(), replace it through setState and may
 * hold fields of their own. TabsNotifier watches prefixProvider during build and stores the prefix
 * in a field. The tests use it to check that invalidation or a prefix change runs build again on
 * the same object, that operations reach other providers through ref(), and that listeners see
 * each whole new value. FlakyNotifier shows a failing build being rethrown by reads until a
 * rebuild succeeds, and sharedState is checked to leave a value it handed out unchanged after that
 * value is replaced.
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

namespace torvane::state {
namespace {

using Names = std::vector<std::string>;

class PrefixNotifier : public Notifier<std::string> {
 public:
  std::string build() override { return "tab-"; }
};

const NotifierProvider<PrefixNotifier> prefixProvider("prefixProvider");

// A holder with a field of its own beside its value, as the application's holders have.
class TabsNotifier : public Notifier<Names> {
 public:
  int builds = 0;
  int opened = 0;

  Names build() override {
    ++builds;
    // Watching the prefix here stores a copy in prefix_ and ties rebuilds to prefix changes; open
    // uses this copy rather than a fresh read.
    prefix_ = ref().watch(prefixProvider);
    return {};
  }

  void open(const std::string& name) {
    ++opened;
    // Copies the current list, appends to the copy and sets it, so a value already handed out is
    // never changed in place.
    Names names = state();
    names.push_back(prefix_ + name);
    setState(std::move(names));
  }

  void openWithCurrentPrefix(const std::string& name) {
    Names names = state();
    // ref().read takes the prefix as it is at call time, instead of the copy kept by build.
    names.push_back(ref().read(prefixProvider) + name);
    setState(std::move(names));
  }

 private:
  std::string prefix_;
};

const NotifierProvider<TabsNotifier> tabsProvider("tabsProvider");

TEST(NotifierTest, OperationsReplaceTheValueWhole) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  std::vector<Names> seen;
  Subscription subscription =
      container.watch(tabsProvider, [&](const Names& next) { seen.push_back(next); });

  container.notifier(tabsProvider).open("a");
  container.notifier(tabsProvider).open("b");

  EXPECT_EQ(seen, (std::vector<Names>{{"tab-a"}, {"tab-a", "tab-b"}}));
  EXPECT_EQ(container.read(tabsProvider), (Names{"tab-a", "tab-b"}));
}

TEST(NotifierTest, InvalidateRunsBuildAgainOnTheSameObjectKeepingItsFields) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  TabsNotifier& notifier = container.notifier(tabsProvider);
  notifier.open("a");

  container.invalidate(tabsProvider);

  // Build ran again on the same object: the value is empty again, builds reaches 2, and opened
  // keeps its 1.
  EXPECT_EQ(container.read(tabsProvider), Names{});
  EXPECT_EQ(&container.notifier(tabsProvider), &notifier);
  EXPECT_EQ(notifier.builds, 2);
  EXPECT_EQ(notifier.opened, 1);
}

TEST(NotifierTest, ListenedNotifierIsRebuiltAfterInvalidationAndListenersAreTold) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  std::vector<Names> seen;
  Subscription subscription =
      container.watch(tabsProvider, [&](const Names& next) { seen.push_back(next); });
  container.notifier(tabsProvider).open("a");

  container.invalidate(tabsProvider);
  async::drainMicrotasks();

  // After the drain the listener receives the rebuilt empty list as its second value.
  EXPECT_EQ(seen, (std::vector<Names>{{"tab-a"}, {}}));
  EXPECT_EQ(container.notifier(tabsProvider).builds, 2);
}

TEST(NotifierTest, ChangeOfWatchedProviderRebuildsTheSameObject) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  TabsNotifier& notifier = container.notifier(tabsProvider);
  notifier.open("a");

  // The change rebuilds the same object, which clears the list and stores "win-" as the prefix, so
  // the next open gives only "win-b".
  container.notifier(prefixProvider).setState("win-");
  notifier.open("b");

  EXPECT_EQ(container.read(tabsProvider), Names{"win-b"});
  EXPECT_EQ(&container.notifier(tabsProvider), &notifier);
}

TEST(NotifierTest, OperationReachesOtherProvidersThroughRef) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  container.notifier(prefixProvider).setState("sftp-");

  container.notifier(tabsProvider).openWithCurrentPrefix("x");

  EXPECT_EQ(container.read(tabsProvider), Names{"sftp-x"});
}

class FlakyNotifier : public Notifier<int> {
 public:
  // A public switch the test flips before invalidating; build throws while it is true.
  bool fail = true;
  int build() override {
    if (fail) throw async::GenericFailure("not yet");
    return 42;
  }
};

const NotifierProvider<FlakyNotifier> flakyProvider("flakyProvider");

TEST(NotifierTest, FailedBuildIsRethrownByReadsUntilABuildSucceeds) {
  async::FakeClock clock;
  ProviderContainer container(clock);

  EXPECT_THROW(container.read(flakyProvider), async::GenericFailure);
  // Even state() on the notifier itself rethrows the failure of the build.
  EXPECT_THROW(container.notifier(flakyProvider).state(), async::GenericFailure);

  container.notifier(flakyProvider).fail = false;
  container.invalidate(flakyProvider);

  EXPECT_EQ(container.read(flakyProvider), 42);
}

TEST(NotifierTest, SharedStateIsTheCurrentValueAndStaysAsItWasWhenReplaced) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  TabsNotifier& notifier = container.notifier(tabsProvider);
  notifier.open("a");
  // before keeps pointing at {"tab-a"} while later opens replace the current value.
  const std::shared_ptr<const Names> before = notifier.sharedState();
  EXPECT_EQ(*before, Names{"tab-a"});

  notifier.open("b");
  EXPECT_EQ(*before, Names{"tab-a"});
  EXPECT_EQ(*notifier.sharedState(), (Names{"tab-a", "tab-b"}));
  // After an invalidation it is the rebuilt value, as state() is.
  container.invalidate(tabsProvider);
  EXPECT_EQ(*notifier.sharedState(), Names{});

  container.notifier(flakyProvider).fail = true;
  container.invalidate(flakyProvider);
  // After a failed build, sharedState rethrows the failure just as state() does.
  EXPECT_THROW(container.notifier(flakyProvider).sharedState(), async::GenericFailure);
}

}  // namespace
}  // namespace torvane::state
