// The real torvane-desktop against the real gcloud CLI and the local cloud: right-click a running
// VM, open its snapshots, create one, and see the new snapshot's card in the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";
constexpr char kSnapshot[] = "e2e-snapshot";

TEST_F(DesktopSession, CreatingASnapshotFromTheMenuShowsItsCard) {
  ASSERT_EQ(cloud_.instance(kProject, kZone, kVm)["status"], "RUNNING");
  startProgram();
  std::vector<std::string> steps = stepsToFind(kVm);
  steps.insert(steps.end(), {std::string("row:") + kVm, std::string("menu:") + kVm,
                             "choose:Snapshots", "text:No snapshots for this VM", "tab:Create",
                             std::string("fill:Snapshot name *=") + kSnapshot,
                             // The boot disk is known: the button takes the press.
                             std::string("text:") + kVm, "press:Create Snapshot",
                             "tab:Snapshots (1)", std::string("text:") + kSnapshot});
  ASSERT_NO_FATAL_FAILURE(drive(steps));

  bool made = false;
  const nlohmann::json state = cloud_.state();
  for (const auto& snapshot : state["snapshots"]) {
    if (snapshot["name"] == kSnapshot) {
      made = true;
      EXPECT_NE(snapshot["sourceDisk"].get<std::string>().find(std::string("/disks/") + kVm),
                std::string::npos);
    }
  }
  EXPECT_TRUE(made) << "the cloud holds no snapshot " << kSnapshot;
}

}  // namespace
}  // namespace torvane::e2e
