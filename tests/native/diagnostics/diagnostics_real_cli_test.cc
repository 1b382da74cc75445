// Diagnostics through the real CLI against the local cloud: serial output with its offsets and
// its disabled marker, the VM's diagnostics, the audit log entries and their permission marker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane::native::diagnostics {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The project and zone of the local cloud's default world used by these tests.
const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

TEST(DiagnosticsRealCli, SerialOutputFromTheStartAndFromAnOffset) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  // Without a start the whole output is read: the window starts at 0 and the next start is the
  // content length.
  const auto whole = ops::getSerialOutput(kProject, kZone, "web-frontend", 1, std::nullopt);
  EXPECT_EQ(whole.contents, "Booting Debian GNU/Linux\nweb-frontend login: \n");
  EXPECT_EQ(whole.windowStart(), 0);
  EXPECT_EQ(whole.nextStart(), static_cast<int64_t>(whole.contents.size()));

  // Asking from offset 8 returns the same text minus its first 8 characters, and the window
  // reports 8.
  const auto later = ops::getSerialOutput(kProject, kZone, "web-frontend", 1, int64_t{8});
  EXPECT_EQ(later.contents, whole.contents.substr(8));
  EXPECT_EQ(later.windowStart(), 8);
}

TEST(DiagnosticsRealCli, DisabledSerialLoggingCarriesItsMarker) {
  IsolatedEnvironment env;
  // The flag is set on a copy of the default world, which is handed to the local cloud, so only
  // web-frontend has serial logging disabled.
  auto world = LocalCloud::defaultWorld();
  for (auto& instance : world["instances"]) {
    if (instance["name"] == "web-frontend") instance["serial_disabled"] = true;
  }
  LocalCloud cloud(env, world);
  EXPECT_THAT([] { ops::getSerialOutput(kProject, kZone, "web-frontend", 1, std::nullopt); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("SERIAL_PORT_DISABLED")));
}

TEST(DiagnosticsRealCli, TheVmsDiagnosticsWithItsGuestAgent) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  // A running VM: its guest agent reports the OS, and its one boot disk carries the instance's
  // name.
  const auto diagnostics = ops::getInstanceDiagnostics(kProject, kZone, "web-frontend");
  EXPECT_EQ(diagnostics.status, "RUNNING");
  EXPECT_EQ(diagnostics.machineType, "e2-medium");
  EXPECT_TRUE(diagnostics.guestAgent.reporting);
  EXPECT_EQ(diagnostics.guestAgent.osType, "debian");
  ASSERT_EQ(diagnostics.disks->size(), 1u);
  EXPECT_EQ(diagnostics.disks->front().name, "web-frontend");
  EXPECT_TRUE(diagnostics.disks->front().boot);
  ASSERT_EQ(diagnostics.networkInterfaces->size(), 1u);
  EXPECT_EQ(diagnostics.networkInterfaces->front().network, "default");
}

TEST(DiagnosticsRealCli, AuditLogsOfTheInstanceAndARefusal) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  // 24 × 365 = 8760 hours, a year-long window. web-frontend has one entry and batch-worker none,
  // which must be an empty list.
  const auto entries = ops::getInstanceAuditLogs(kProject, "web-frontend", 100u, 24u * 365u);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().methodName, "v1.compute.instances.start");
  EXPECT_EQ(entries->front().principal, "ada@example.com");
  EXPECT_TRUE(ops::getInstanceAuditLogs(kProject, "batch-worker", 100u, 24u * 365u)->empty());

  // In the local cloud this project's audit log read is refused, and the refusal must carry the
  // marker.
  EXPECT_THAT([] { ops::getInstanceAuditLogs("beta-project-x", std::nullopt, 100u, 24u); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("PERMISSION_DENIED")));
}

}  // namespace
}  // namespace torvane::native::diagnostics
