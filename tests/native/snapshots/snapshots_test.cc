// Snapshots of a VM's disks: which ones are listed, and the commands that create and delete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::snapshots {
namespace {

using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Disk source URLs are this zone prefix plus /disks/<name>. Only the trailing disk name of such a
// URL reaches the CLI arguments and the snapshot filter.
const std::string kZoneUrl =
    "https://www.googleapis.com/compute/v1/projects/my-project/zones/europe-west1-b";

// Fake CLI rule answering `compute instances describe vm-1` with an instance that holds `disks`.
// Listing, creating and finding the boot disk all start with this read.
nlohmann::json describeRule(nlohmann::json disks) {
  return {{"match", {"compute", "instances", "describe", "vm-1"}},
          {"stdout", {{"name", "vm-1"}, {"disks", disks}}}};
}

// The data disk comes first and the boot disk second. A boot disk found here was therefore chosen
// by its flag, not by position, and the list filter names the disks in this order.
const nlohmann::json kTwoDisks = {{{"boot", false}, {"source", kZoneUrl + "/disks/vm-1-data"}},
                                  {{"boot", true}, {"source", kZoneUrl + "/disks/vm-1-boot"}}};

// Exact argv expected for the describe call: zone and project as flags, JSON output, and --quiet
// at the end.
const Args kDescribe{"compute",
                     "instances",
                     "describe",
                     "vm-1",
                     "--zone=europe-west1-b",
                     "--project=my-project",
                     "--format=json",
                     "--quiet"};

// A listing entry whose sizes are strings, as in the CLI's JSON. The long diskSizeGb string has to
// reappear as the exact unsigned literal in the expectations, so its conversion must keep every
// digit.
nlohmann::json snapshot(const std::string& name, const std::string& diskUrl) {
  return {{"name", name},
          {"status", "READY"},
          {"creationTimestamp", "2026-07-01T12:00:00.000-07:00"},
          {"sourceDisk", diskUrl},
          {"diskSizeGb", "18446744073709551615"},
          {"storageBytes", "1234567"},
          {"description", "before upgrade"}};
}

// The fake ignores --filter and returns all four entries, so the code must also drop the others
// itself. same-name-elsewhere names vm-1-boot in another zone, and unrelated points at disk
// `other`. data-1 is kept even though its URL has a different host.
TEST(Snapshots, ListsOnlySnapshotsOfTheVmsOwnDisks) {
  IsolatedEnvironment env;
  const std::string otherZone =
      "https://www.googleapis.com/compute/v1/projects/my-project/zones/us-east1-b/disks/vm-1-boot";
  auto creating = snapshot("data-1",
                           "https://compute.googleapis.com/compute/v1/projects/"
                           "my-project/zones/europe-west1-b/disks/vm-1-data");
  // The CREATING entry has no storageBytes and no description. Further down these come out as 0
  // and "", which shows that missing fields default rather than fail.
  creating["status"] = "CREATING";
  creating.erase("storageBytes");
  creating.erase("description");
  env.writeScenario({{"rules",
                      {describeRule(kTwoDisks),
                       {{"match", {"compute", "snapshots", "list"}},
                        {"stdout",
                         {snapshot("boot-1", kZoneUrl + "/disks/vm-1-boot"),
                          snapshot("same-name-elsewhere", otherZone), creating,
                          snapshot("unrelated", kZoneUrl + "/disks/other")}}}}}});
  const auto snapshots = ops::listSnapshots("my-project", "europe-west1-b", "vm-1");
  ASSERT_EQ(snapshots->size(), 2u);
  EXPECT_EQ((*snapshots)[0],
            (GcpSnapshot{"boot-1", "READY", "2026-07-01T12:00:00.000-07:00", "vm-1-boot",
                         18446744073709551615ull, 1234567, "before upgrade"}));
  EXPECT_EQ((*snapshots)[1], (GcpSnapshot{"data-1", "CREATING", "2026-07-01T12:00:00.000-07:00",
                                          "vm-1-data", 18446744073709551615ull, 0, ""}));
  // Exactly two calls are made: the describe, then one list whose regex ends in `$` and alternates
  // the disk names in the order describe reported them.
  EXPECT_EQ(env.recordedCalls(),
            (std::vector<Args>{kDescribe,
                               {"compute", "snapshots", "list", "--project=my-project",
                                "--filter=sourceDisk~\"/disks/(vm-1-data|vm-1-boot)$\"",
                                "--format=json", "--quiet"}}));
}

// With an empty disks array nothing is listed: the only recorded call is the describe.
TEST(Snapshots, AVmWithoutDisksHasNoSnapshots) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {describeRule(nlohmann::json::array())}}});
  EXPECT_TRUE(ops::listSnapshots("my-project", "europe-west1-b", "vm-1")->empty());
  EXPECT_EQ(env.recordedCalls().size(), 1u);
}

// Each create runs two commands, a describe and then the snapshot, which is why four calls are
// expected and the snapshot commands are the odd indices. The snapshot goes to the boot disk and
// is sent with --async.
TEST(Snapshots, CreateSnapshotsTheBootDisk) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {describeRule(kTwoDisks)}}, {"default", {{"exit", 0}}}});
  ops::createSnapshot("my-project", "europe-west1-b", "vm-1", "vm-1-20260715-102030",
                      "before upgrade; \"quoted\" $(not a shell)");
  ops::createSnapshot("my-project", "europe-west1-b", "vm-1", "plain", "");
  const auto calls = env.recordedCalls();
  ASSERT_EQ(calls.size(), 4u);
  // The description with quotes and $( ) arrives unchanged as one argv element. In calls[3], the
  // empty description leaves out --description entirely.
  EXPECT_EQ(
      calls[1],
      (Args{"compute", "disks", "snapshot", "vm-1-boot", "--snapshot-names=vm-1-20260715-102030",
            "--zone=europe-west1-b", "--project=my-project",
            "--description=before upgrade; \"quoted\" $(not a shell)", "--async", "--quiet"}));
  EXPECT_EQ(calls[3],
            (Args{"compute", "disks", "snapshot", "vm-1-boot", "--snapshot-names=plain",
                  "--zone=europe-west1-b", "--project=my-project", "--async", "--quiet"}));
}

// Each bad name throws an error mentioning "snapshot name". The bad names are empty, uppercase, a
// leading dash, a trailing dash, a space, and 64 characters. A 3000-character description is
// refused too, and all of this happens before even the describe runs.
TEST(Snapshots, CreateRefusesABadNameBeforeAnyCommand) {
  IsolatedEnvironment env;
  for (const std::string& bad :
       std::vector<std::string>{"", "Upper", "-dash", "ends-", "has space", std::string(64, 'a')}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { ops::createSnapshot("my-project", "europe-west1-b", "vm-1", bad, ""); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("snapshot name")));
  }
  EXPECT_THAT(
      [] {
        ops::createSnapshot("my-project", "europe-west1-b", "vm-1", "ok", std::string(3000, 'd'));
      },
      ThrowsMessage<core::NativeErrorException>(HasSubstr("description")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

// No rules plus a default of exit 0 means any command succeeds. The delete command carries no zone
// or VM and needs no describe first.
TEST(Snapshots, DeleteNamesOnlyProjectAndSnapshot) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  ops::deleteSnapshot("my-project", "boot-1");
  EXPECT_EQ(env.recordedCalls(), (std::vector<Args>{{"compute", "snapshots", "delete", "boot-1",
                                                     "--project=my-project", "--quiet"}}));
}

// The exit-1 stderr text has to survive into the exception message, so the user sees the CLI's own
// reason.
TEST(Snapshots, DeleteFailureKeepsTheCliText) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "snapshots", "delete"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: (gcloud.compute.snapshots.delete) Could not fetch "
                         "resource:\n - The resource 'boot-1' is not ready\n"}}}}});
  EXPECT_THAT([] { ops::deleteSnapshot("my-project", "boot-1"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("is not ready")));
}

// "--zone=x" is refused as a disk name, so a name can never be read as an extra option. A valid
// name then records only the create command, with no describe before it.
TEST(Snapshots, DiskFromSnapshotNeedsAValidDiskName) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", nlohmann::json::array()}, {"default", {{"exit", 0}}}});
  for (const std::string bad : {"", "Restored", "restored disk", "--zone=x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { ops::createDiskFromSnapshot("my-project", "europe-west1-b", "boot-1", bad); },
                ThrowsMessage<core::NativeErrorException>(HasSubstr("disk name")));
  }
  EXPECT_TRUE(env.recordedCalls().empty());
  ops::createDiskFromSnapshot("my-project", "europe-west1-b", "boot-1", "vm-1-restored");
  EXPECT_EQ(
      env.recordedCalls(),
      (std::vector<Args>{{"compute", "disks", "create", "vm-1-restored", "--source-snapshot=boot-1",
                          "--zone=europe-west1-b", "--project=my-project", "--quiet"}}));
}

// The second writeScenario replaces the first. A VM whose only disk has boot false then fails with
// "no boot disk" instead of picking that disk.
TEST(Snapshots, BootDiskNameOrAnErrorWhenThereIsNone) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules", {describeRule(kTwoDisks)}}});
  EXPECT_EQ(ops::getBootDiskName("my-project", "europe-west1-b", "vm-1"), "vm-1-boot");
  env.writeScenario(
      {{"rules", {describeRule({{{"boot", false}, {"source", kZoneUrl + "/disks/d"}}})}}});
  EXPECT_THAT([] { ops::getBootDiskName("my-project", "europe-west1-b", "vm-1"); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("no boot disk")));
}

// A disk's name from the API goes into the snapshot filter, the snapshot command and the restore
// commands the user pastes: one that breaks the naming rule is said, and nothing is run with it.
TEST(Snapshots, ADiskNameThatBreaksTheRuleIsSaidAndNoCommandUsesIt) {
  // The disk name is taken from the end of the source URL and checked against the naming rule
  // before any further use.
  IsolatedEnvironment env;
  const nlohmann::json forged = {
      {{"boot", true}, {"source", kZoneUrl + "/disks/boot\x1B[31m';id;'"}}};
  env.writeScenario({{"rules", {describeRule(forged)}}});
  const auto refused = ThrowsMessage<core::NativeErrorException>(
      HasSubstr("Invalid disk name 'boot\\x1B[31m';id;'': 1 to 63 lower-case"));
  EXPECT_THAT([] { ops::listSnapshots("my-project", "europe-west1-b", "vm-1"); }, refused);
  EXPECT_THAT([] { ops::getBootDiskName("my-project", "europe-west1-b", "vm-1"); }, refused);
  EXPECT_THAT([] { ops::createSnapshot("my-project", "europe-west1-b", "vm-1", "snap-1", ""); },
              refused);
  // All three operations stop after reading the instance: every recorded call is the describe.
  for (const Args& call : env.recordedCalls()) EXPECT_EQ(call, kDescribe) << "only reads";
}

}  // namespace
}  // namespace torvane::native::snapshots
