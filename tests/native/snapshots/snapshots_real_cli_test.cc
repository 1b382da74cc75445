// Snapshots through the real CLI against the local cloud: create, list, restore as a disk,
// delete, and the boot disk's name.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/wait_until.h"

namespace torvane::native::snapshots {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

// Each step relies on the one before it, so the checks stay in this order. The default local cloud
// world gives web-frontend a boot disk of the same name, and that disk starts with no snapshots.
TEST(SnapshotsRealCli, CreateListRestoreAndDelete) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  EXPECT_EQ(ops::getBootDiskName(kProject, kZone, "web-frontend"), "web-frontend");
  EXPECT_TRUE(ops::listSnapshots(kProject, kZone, "web-frontend")->empty());

  ops::createSnapshot(kProject, kZone, "web-frontend", "web-snap-1", "before the upgrade");
  auto listed = ops::listSnapshots(kProject, kZone, "web-frontend");
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().name, "web-snap-1");
  EXPECT_EQ(listed->front().sourceDisk, "web-frontend");
  EXPECT_EQ(listed->front().diskSizeGb, 10u);
  EXPECT_EQ(listed->front().description, "before the upgrade");
  EXPECT_TRUE(ops::listSnapshots(kProject, kZone, "batch-worker")->empty())
      << "another VM's disk has no snapshots";
  // Creation passes --async, so the new snapshot can be listed before it is usable. waitUntil
  // polls the listing until its status reads READY, and only then does the restore run.
  ASSERT_TRUE(fixtures::waitUntil([] {
    return ops::listSnapshots(kProject, kZone, "web-frontend")->front().status == "READY";
  }));

  ops::createDiskFromSnapshot(kProject, kZone, "web-snap-1", "web-restored");
  bool restored = false;
  const auto state = cloud.state();
  // The restore is checked in the cloud's raw state, not through any listing. It counts as done
  // only if some disk is named web-restored and its sourceSnapshot URL ends in /web-snap-1.
  for (const auto& disk : state["disks"]) {
    restored = restored || (disk["name"] == "web-restored" &&
                            disk["sourceSnapshot"].get<std::string>().ends_with("/web-snap-1"));
  }
  EXPECT_TRUE(restored);

  // Deletion takes no zone or VM, only the project and the snapshot's name.
  ops::deleteSnapshot(kProject, "web-snap-1");
  EXPECT_TRUE(ops::listSnapshots(kProject, kZone, "web-frontend")->empty());
}

}  // namespace
}  // namespace torvane::native::snapshots
