// Machine type sizes: from custom names, or looked up once per zone and type.
#include <gtest/gtest.h>

#include "native/src/core/native_errors.h"
#include "native/src/instances/machine_type_spec.h"

namespace torvane::native::instances {
namespace {

TEST(MachineTypeSpec, CustomNamesCarryTheirSize) {
  EXPECT_EQ(customMachineTypeSpec("custom-4-16384"), (MachineTypeSpec{4, 16384}));
  EXPECT_EQ(customMachineTypeSpec("n2-custom-8-32768"), (MachineTypeSpec{8, 32768}));
  EXPECT_EQ(customMachineTypeSpec("n1-custom-2-13312-ext"), (MachineTypeSpec{2, 13312}));
  EXPECT_FALSE(customMachineTypeSpec("e2-medium"));
  EXPECT_FALSE(customMachineTypeSpec("custom-4"));
  EXPECT_FALSE(customMachineTypeSpec("custom-99999-1"));
}

TEST(MachineTypeSpec, LooksUpOnlyWhatItDoesNotKnowInOneCall) {
  int calls = 0;
  std::vector<MachineTypeKey> asked;
  const MachineTypeFetcher fetch = [&](const std::string& project, const auto& keys) {
    ++calls;
    EXPECT_EQ(project, "lookup-project");
    asked = keys;
    return std::map<MachineTypeKey, MachineTypeSpec>{{{"zone-a", "lookup-known"}, {2, 4096}}};
  };
  const std::vector<MachineTypeKey> keys{{"zone-a", "lookup-known"},
                                         {"zone-a", "lookup-known"},
                                         {"zone-a", "custom-2-2048"},
                                         {"zone-a", "lookup-unknown"}};
  auto specs = machineTypeSpecs("lookup-project", keys, fetch);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(asked, (std::vector<MachineTypeKey>{{"zone-a", "lookup-known"},
                                                {"zone-a", "lookup-unknown"}}));
  EXPECT_EQ(specs.at({"zone-a", "lookup-known"}), (MachineTypeSpec{2, 4096}));
  EXPECT_EQ(specs.at({"zone-a", "custom-2-2048"}), (MachineTypeSpec{2, 2048}));
  EXPECT_FALSE(specs.at({"zone-a", "lookup-unknown"}));

  // Known and not-found types are both remembered: the second listing costs nothing.
  specs = machineTypeSpecs("lookup-project", keys, fetch);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(specs.at({"zone-a", "lookup-known"}), (MachineTypeSpec{2, 4096}));
}

TEST(MachineTypeSpec, AFailedLookupLeavesSizesUnknownAndIsTriedAgain) {
  int calls = 0;
  const MachineTypeFetcher failing = [&](const std::string&,
                                         const auto&) -> std::map<MachineTypeKey, MachineTypeSpec> {
    ++calls;
    throw core::NativeErrorException("network unreachable");
  };
  const std::vector<MachineTypeKey> keys{{"zone-b", "retried-type"}};
  EXPECT_FALSE(machineTypeSpecs("p", keys, failing).at(keys[0]));
  EXPECT_FALSE(machineTypeSpecs("p", keys, failing).at(keys[0]));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace torvane::native::instances
