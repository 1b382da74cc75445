/*
 * Tests families, which hand out one provider per argument and return the same provider object for
 * equal arguments. InstanceKey is made hashable by a std::hash specialization and used as the
 * argument of a notifier family that counts visits per instance. A label family watches the count
 * for the same key, and a future family is keyed by int. The tests check member identity, separate
 * state per key, dependencies between members of different families, invalidation of one member,
 * and one future computation per argument.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/async/fake_clock.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/state/family.h"
#include "platform/state/future_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"

namespace torvane::state {
namespace {

// A key record of the kind the application's families use.
struct InstanceKey {
  std::string instanceName;
  std::string projectId;
  // Equality compares both fields, so keys {"web","p1"} and {"web","p2"} are different members
  // even though they share an instance name.
  friend bool operator==(const InstanceKey&, const InstanceKey&) = default;
};

}  // namespace
}  // namespace torvane::state

template <>
struct std::hash<torvane::state::InstanceKey> {
  std::size_t operator()(const torvane::state::InstanceKey& key) const {
    // Joining the fields with a newline keeps splits such as {"ab","c"} and {"a","bc"} from
    // hashing the same text; equal keys always give the same hash.
    return std::hash<std::string>()(key.instanceName + '\n' + key.projectId);
  }
};

namespace torvane::state {
namespace {

// Counts the visits of one instance; built from its key.
class VisitsNotifier : public Notifier<int> {
 public:
  explicit VisitsNotifier(InstanceKey key) : key_(std::move(key)) {}
  // Every instance starts at zero visits, and invalidation brings it back to zero, as
  // InvalidatingOneMemberLeavesTheOthers expects.
  int build() override { return 0; }
  // Replaces the value with the current value plus one, which is what a dependant label reacts to.
  void visit() { setState(state() + 1); }
  const InstanceKey& key() const { return key_; }

 private:
  InstanceKey key_;
};

const Family<NotifierProvider<VisitsNotifier>, InstanceKey> visitsProvider(
    "visitsProvider", [](const std::string& name, const InstanceKey& key) {
      return NotifierProvider<VisitsNotifier>(
          name, [key] { return std::make_shared<VisitsNotifier>(key); });
    });

const Family<Provider<std::string>, InstanceKey> visitsLabelProvider(
    "visitsLabelProvider", [](const std::string& name, const InstanceKey& key) {
      return Provider<std::string>(name, [key](Ref& ref) {
        // Watching the member for the same key ties each label to that key's count only; for web
        // after one visit it gives "web:1".
        return key.instanceName + ":" + std::to_string(ref.watch(visitsProvider(key)));
      });
    });

const Family<FutureProvider<std::string>, int> zoneProvider(
    "zoneProvider", [](const std::string& name, const int& index) {
      return FutureProvider<std::string>(name, [index](Ref&) {
        // The future is ready at once with "zone-" plus the index, yet the test reads the value
        // only after draining microtasks.
        return async::Future<std::string>::ready("zone-" + std::to_string(index));
      });
    });

const InstanceKey web{"web", "p1"};
const InstanceKey db{"db", "p1"};

TEST(FamilyTest, EqualArgumentsGiveTheSameProvider) {
  // Identity is checked by address: a separately built but equal key must reach the same provider
  // object.
  EXPECT_EQ(&visitsProvider(web), &visitsProvider(InstanceKey{"web", "p1"}));
  EXPECT_NE(&visitsProvider(web), &visitsProvider(db));
  EXPECT_NE(&visitsProvider(web), &visitsProvider(InstanceKey{"web", "p2"}));
  EXPECT_EQ(visitsProvider(web).name(), "visitsProvider");
}

TEST(FamilyTest, MembersHoldSeparateStateBuiltFromTheirArgument) {
  async::FakeClock clock;
  ProviderContainer container(clock);

  container.notifier(visitsProvider(web)).visit();
  container.notifier(visitsProvider(web)).visit();
  container.notifier(visitsProvider(db)).visit();

  EXPECT_EQ(container.read(visitsProvider(web)), 2);
  EXPECT_EQ(container.read(visitsProvider(db)), 1);
  EXPECT_EQ(container.notifier(visitsProvider(db)).key(), db);
}

TEST(FamilyTest, DependantMemberFollowsOnlyItsOwnKey) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  int webChanges = 0;
  Subscription subscription =
      container.watch(visitsLabelProvider(web), [&](const std::string&) { ++webChanges; });

  // A visit to db must not touch the web label, so the change count stays 0 until web itself is
  // visited.
  container.notifier(visitsProvider(db)).visit();
  async::drainMicrotasks();
  EXPECT_EQ(webChanges, 0);

  container.notifier(visitsProvider(web)).visit();
  async::drainMicrotasks();
  EXPECT_EQ(webChanges, 1);
  EXPECT_EQ(container.read(visitsLabelProvider(web)), "web:1");
}

TEST(FamilyTest, InvalidatingOneMemberLeavesTheOthers) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  container.notifier(visitsProvider(web)).visit();
  container.notifier(visitsProvider(db)).visit();

  container.invalidate(visitsProvider(web));

  EXPECT_EQ(container.read(visitsProvider(web)), 0);
  EXPECT_EQ(container.read(visitsProvider(db)), 1);
}

TEST(FamilyTest, FutureMembersComputePerArgument) {
  async::FakeClock clock;
  ProviderContainer container(clock);
  container.read(zoneProvider(1));
  container.read(zoneProvider(2));
  async::drainMicrotasks();

  EXPECT_EQ(container.read(zoneProvider(1)).value(), "zone-1");
  EXPECT_EQ(container.read(zoneProvider(2)).value(), "zone-2");
}

}  // namespace
}  // namespace torvane::state
