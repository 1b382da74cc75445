// The manually added instances: their stored layout, one entry per project, name and zone, and
// the rule that a list that could not be read is never overwritten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/instances/manual_instances_notifier.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

using Texts = std::vector<std::string>;

// Fills every field, including labels and osLogin, which the stored form drops; diskGb stays
// unset.
GcpInstanceClientLib found(std::string name, std::string zone = "us-central1-a") {
  GcpInstanceClientLib record;
  record.name = std::move(name);
  record.status = "RUNNING";
  record.zone = std::move(zone);
  record.machineType = "e2-medium";
  record.cpuCount = 2;
  record.memoryMb = 4096;
  record.labels = wire::makeList<wire::StringPair>({{"team", "web"}});
  record.osLogin = true;
  return record;
}

class ManualInstancesTest : public testing::StateFixture {
 protected:
  ManualInstancesNotifier& manual() { return container().notifier(manualInstancesProvider); }
  // Whether the instance was added.
  bool add(const std::string& projectId, GcpInstanceClientLib instance) {
    auto added = manual().addInstance(projectId, std::move(instance));
    await(manual().idle());
    return await(added);
  }
  // Raw stored texts; a missing key reads as an empty list.
  Texts stored() {
    const auto value = store_.stored(plugins::preference_keys::kManualInstances);
    return value ? std::get<Texts>(*value) : Texts{};
  }
};

// Each instance is one text of key=value pairs joined by '&', with projectId first. The unset
// diskGb is written with an empty value, and labels and osLogin are not written.
TEST_F(ManualInstancesTest, AnInstanceIsStoredAsEncodedPairsInFieldOrder) {
  add("alpha-prod", found("web-1"));
  EXPECT_EQ(stored(), Texts{"projectId=alpha-prod&name=web-1&status=RUNNING&zone=us-central1-a&"
                            "machineType=e2-medium&cpuCount=2&memoryMb=4096&diskGb="});
}

// Duplicates are judged by project, name and zone together. The same triple is refused with false,
// while a different zone or project makes a new entry.
TEST_F(ManualInstancesTest, OneEntryPerProjectNameAndZone) {
  EXPECT_TRUE(add("alpha-prod", found("web-1")));
  EXPECT_FALSE(add("alpha-prod", found("web-1"))) << "the same instance is not added again";
  EXPECT_TRUE(add("alpha-prod", found("web-1", "europe-west1-b")));
  EXPECT_TRUE(add("beta-prod", found("web-1")));
  EXPECT_EQ(container().read(manualInstancesProvider).size(), 3u);
  EXPECT_EQ(stored().size(), 3u);
}

// The restart reloads from the store, so the first two entries come back with only what the
// encoding kept: empty labels, osLogin false, and unset numbers still unset. The add after the
// restart appends to the loaded list.
TEST_F(ManualInstancesTest, AfterARestartEntriesReadBackWithoutLabelsFlagsOrMissingNumbers) {
  GcpInstanceClientLib bare = found("db-1");
  bare.cpuCount.reset();
  bare.memoryMb.reset();
  add("alpha-prod", found("web-1"));
  add("alpha-prod", bare);
  restart();
  add("alpha-prod", found("web-2"));

  const std::vector<ManualInstance> list = container().read(manualInstancesProvider);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].instance.name, "web-1");
  EXPECT_EQ(list[0].instance.cpuCount, 2u);
  EXPECT_TRUE(list[0].instance.labels->empty());
  EXPECT_FALSE(list[0].instance.osLogin);
  EXPECT_EQ(list[1].instance.name, "db-1");
  EXPECT_FALSE(list[1].instance.cpuCount);
  EXPECT_FALSE(list[1].instance.diskGb);
  EXPECT_EQ(list[2].instance.name, "web-2");
  EXPECT_EQ(stored().size(), 3u);
}

TEST_F(ManualInstancesTest, AListThatCouldNotBeReadIsNeverOverwritten) {
  // "%ZZ" is not a valid percent escape, so this text fails to decode.
  const Texts unreadable{"projectId=alpha-prod&name=web-1&status=RUNNING&zone=%ZZ"};
  // An undecodable entry and a value of the wrong type both count as unreadable: the add fails,
  // the list reads as empty, and the stored value is unchanged.
  for (const services::Preferences::Value& value :
       {services::Preferences::Value(unreadable),
        services::Preferences::Value(std::string("not a list"))}) {
    store_.put(plugins::preference_keys::kManualInstances, value);
    restart();
    EXPECT_TRUE(torvane::testing::awaitFuture(manual().addInstance("alpha-prod", found("web-2")))
                    .hasError())
        << "the add fails, so the user can be told";
    EXPECT_TRUE(container().read(manualInstancesProvider).empty());
    EXPECT_EQ(store_.stored(plugins::preference_keys::kManualInstances), value);
  }
}

// While writes fail the add errors and the list stays at the one stored entry. Once writes
// succeed, the next add leaves two stored entries, not three.
TEST_F(ManualInstancesTest, AFailedSaveFailsTheAddAndListsOnlyWhatIsStored) {
  add("alpha-prod", found("web-1"));
  store_.failWrites(true);
  EXPECT_TRUE(
      torvane::testing::awaitFuture(manual().addInstance("alpha-prod", found("web-2"))).hasError());
  ASSERT_EQ(container().read(manualInstancesProvider).size(), 1u);
  EXPECT_EQ(stored().size(), 1u);
  store_.failWrites(false);
  EXPECT_TRUE(add("alpha-prod", found("web-3")));
  EXPECT_EQ(stored().size(), 2u) << "the failed add left nothing behind";
}

}  // namespace
}  // namespace torvane::app::state
