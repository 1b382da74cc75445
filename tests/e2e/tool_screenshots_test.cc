// Pictures of the instance tools in the real torvane-desktop against the real gcloud CLI and the
// local cloud, light and dark, written for people to look at: the snapshot manager with its cards,
// the serial console with a filter, and the connectivity doctor's report. The test checks that
// each picture was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";

std::string bootLog() {
  return "[    0.000000] Linux version 6.1.0-18-cloud-amd64 (debian-kernel@lists.debian.org)\n"
         "[    0.000000] Command line: BOOT_IMAGE=/boot/vmlinuz-6.1.0-18-cloud-amd64 "
         "root=/dev/sda1\n"
         "[    1.204511] systemd[1]: Detected virtualization kvm.\n"
         "[    2.310022] systemd[1]: Started Journal Service.\n"
         "[    3.120417] google_guest_agent[512]: GCE Agent Started (version 20240109.00)\n"
         "[    3.655120] systemd[1]: Starting OpenBSD Secure Shell server...\n"
         "[    3.901877] sshd[601]: Server listening on 0.0.0.0 port 22.\n"
         "[    3.902004] sshd[601]: Server listening on :: port 22.\n"
         "[    3.910553] systemd[1]: Started OpenBSD Secure Shell server.\n"
         "[    4.420981] google_guest_agent[512]: Created google sudoers file\n"
         "[   61.003112] sshd[1022]: Accepted publickey for ada from 35.235.241.16 port 50122\n"
         "[   61.120407] systemd[1]: Started Session 1 of User ada.\n"
         "[  124.551890] sshd[1022]: Disconnected from user ada 35.235.241.16 port 50122\n"
         "web-frontend login: ";
}

struct Theme {
  const char* mode;
};

void PrintTo(const Theme& theme, std::ostream* out) {
  *out << theme.mode;
}

class ToolScreenshots : public DesktopSession, public ::testing::WithParamInterface<Theme> {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    cloud_.changeInstance(
        {{"project", kProject}, {"zone", kZone}, {"name", kVm}, {"serial", {{"1", bootLog()}}}});
    // Two snapshots that are ready, and one that is still being made.
    cloud_.changeSettings({{"snapshot_ms", 0}});
    ASSERT_NO_FATAL_FAILURE(snapshot("web-frontend-nightly", ""));
    ASSERT_NO_FATAL_FAILURE(
        snapshot("web-frontend-before-upgrade", "Taken before the kernel upgrade"));
    cloud_.changeSettings({{"snapshot_ms", 3600000}});
    ASSERT_NO_FATAL_FAILURE(snapshot("web-frontend-now", ""));

    const std::filesystem::path store = environment_.dataHome() / "com.torvane";
    std::filesystem::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().mode},
                                        {"selected_project_ids", {kProject}}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    std::filesystem::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  void snapshot(const std::string& name, const std::string& description) {
    std::vector<std::string> arguments{"compute",
                                       "disks",
                                       "snapshot",
                                       kVm,
                                       "--snapshot-names=" + name,
                                       std::string("--zone=") + kZone,
                                       std::string("--project=") + kProject,
                                       "--async",
                                       "--quiet"};
    if (!description.empty()) arguments.push_back("--description=" + description);
    runCli(arguments);
  }

  std::string picture(const std::string& what) const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/" + what + "-" + GetParam().mode + ".png";
  }
};

TEST_P(ToolScreenshots, EachToolIsWrittenAsPicture) {
  const std::vector<std::string> files = {picture("snapshot-manager"), picture("serial-console"),
                                          picture("doctor-report"),
                                          picture("serial-console-selection")};
  for (const std::string& file : files) std::filesystem::remove(file);
  startProgram();
  const std::string vm = kVm;
  ASSERT_NO_FATAL_FAILURE(
      drive({"dashboard", "search:" + vm, "row:" + vm,
             // The snapshot manager with ready snapshots and one still being made.
             "menu:" + vm, "choose:Snapshots", "text:web-frontend-before-upgrade",
             "tab:Snapshots (3)", "text:CREATING", "shot:" + files[0],
             // A right click that reached a dialog still closing would dismiss it instead of
             // opening the menu.
             "press:Close", "gone:VM Snapshots",
             // The serial console, filtered to the SSH server's lines.
             "menu:" + vm, "choose:Diagnostics", "text:14 lines", "fill:Log search=sshd",
             "text:4 lines (filtered)", "shot:" + files[1],
             // Part of the first line, selected by dragging across it.
             "sweep:Serial output=150,12,420,12", "shot:" + files[3], "press:Close",
             "gone:VM Diagnostics",
             // The connectivity doctor once its checks have run.
             "menu:" + vm, "choose:Doctor", "text:Total: *", "shot:" + files[2]}));
  for (const std::string& file : files) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ToolScreenshots,
                         ::testing::Values(Theme{"light"}, Theme{"dark"}),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                           return std::string(info.param.mode);
                         });

}  // namespace
}  // namespace torvane::e2e
