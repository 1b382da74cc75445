// What each field of an instance record is made of.
#include <gtest/gtest.h>

#include "native/src/instances/instance_json.h"
#include "tests/native/instances/instance_resources.h"

namespace torvane::native::instances {
namespace {

using instance_fixtures::instanceResource;
using Labels = std::vector<wire::StringPair>;

TEST(InstanceJson, MapsEveryFieldOfAResource) {
  auto resource = instanceResource("web-1", "europe-west1-b", "e2-medium", "TERMINATED");
  resource["metadata"]["items"] = {{{"key", "startup-script"}, {"value", "echo"}},
                                   {{"key", "enable-oslogin"}, {"value", "True"}}};
  const auto instance = instanceFromJson(resource, MachineTypeSpec{2, 4096});
  EXPECT_EQ(instance.name, "web-1");
  EXPECT_EQ(instance.status, "TERMINATED");
  EXPECT_EQ(instance.zone, "europe-west1-b");
  EXPECT_EQ(instance.machineType, "e2-medium");
  EXPECT_EQ(instance.cpuCount, 2u);
  EXPECT_EQ(instance.memoryMb, 4096u);
  EXPECT_EQ(instance.diskGb, 20u);
  EXPECT_EQ(*instance.labels, (Labels{{"env", "dev"}, {"team", "core"}}));
  EXPECT_TRUE(instance.osLogin);
  EXPECT_FALSE(instance.isWindows);
}

TEST(InstanceJson, UnknownSizesAndMissingPartsStayAbsent) {
  const nlohmann::json bare = {{"name", "bare"}, {"status", "PROVISIONING"}};
  const auto instance = instanceFromJson(bare, std::nullopt);
  EXPECT_EQ(instance.zone, "");
  EXPECT_FALSE(instance.cpuCount);
  EXPECT_FALSE(instance.memoryMb);
  EXPECT_FALSE(instance.diskGb);
  ASSERT_TRUE(instance.labels);
  EXPECT_TRUE(instance.labels->empty());
  EXPECT_FALSE(instance.osLogin);
}

TEST(InstanceJson, OsLoginOnlyWhenTheMetadataSaysTrue) {
  for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
           {"TRUE", true}, {"true", true}, {"FALSE", false}, {"1", false}, {"", false}}) {
    SCOPED_TRACE(value);
    auto resource = instanceResource("vm", "europe-west1-b", "e2-small");
    resource["metadata"]["items"] = {{{"key", "enable-oslogin"}, {"value", value}}};
    EXPECT_EQ(instanceFromJson(resource, std::nullopt).osLogin, expected);
  }
}

TEST(InstanceJson, WindowsFromALicenseOrTheGuestOsFeature) {
  auto byLicense = instanceResource("win-1", "europe-west1-b", "n2-standard-4");
  byLicense["disks"][0]["licenses"] = {
      std::string(instance_fixtures::kApi) +
      "projects/windows-cloud/global/licenses/windows-server-2022-dc"};
  EXPECT_TRUE(instanceFromJson(byLicense, std::nullopt).isWindows);

  auto byFeature = instanceResource("win-2", "europe-west1-b", "n2-standard-4");
  byFeature["disks"][0]["licenses"] = nlohmann::json::array();
  byFeature["disks"][0]["guestOsFeatures"] = {{{"type", "WINDOWS"}}};
  EXPECT_TRUE(instanceFromJson(byFeature, std::nullopt).isWindows);
}

TEST(InstanceJson, DiskSizeIsTheBootDisksAndOnlyWhenItIsANumber) {
  auto resource = instanceResource("vm", "europe-west1-b", "e2-small");
  resource["disks"] = {{{"boot", false}, {"diskSizeGb", "500"}},
                       {{"boot", true}, {"diskSizeGb", 30}}};
  EXPECT_EQ(instanceFromJson(resource, std::nullopt).diskGb, 30u);
  resource["disks"][1]["diskSizeGb"] = "lots";
  EXPECT_FALSE(instanceFromJson(resource, std::nullopt).diskGb);
  resource["disks"][1]["diskSizeGb"] = "99999999999";
  EXPECT_FALSE(instanceFromJson(resource, std::nullopt).diskGb);
}

TEST(InstanceJson, TheRestRecordCarriesTheSameValues) {
  const auto instance = instanceFromJson(instanceResource("vm", "europe-west1-b", "e2-small"),
                                         MachineTypeSpec{2, 2048});
  const auto rest = toGcpInstanceClientLib(instance);
  EXPECT_EQ(rest.name, instance.name);
  EXPECT_EQ(rest.zone, instance.zone);
  EXPECT_EQ(rest.cpuCount, instance.cpuCount);
  EXPECT_EQ(rest.diskGb, instance.diskGb);
  EXPECT_EQ(rest.labels, instance.labels);
  EXPECT_EQ(rest.isWindows, instance.isWindows);
}

}  // namespace
}  // namespace torvane::native::instances
