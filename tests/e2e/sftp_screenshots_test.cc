// Pictures of the SFTP tab in the real torvane-desktop, against the real gcloud CLI's tunnel
// through the local cloud's relay to the test OpenSSH server, in light and dark, English and
// Spanish: the local pane beside the VM's home folder, with one file uploaded and a large one still
// going up in the queue, both dragged across with the pointer. The test checks that each picture
// was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/sshd_server.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/fixtures/support/wait_until.h"

namespace torvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kProject[] = "alpha-project";
constexpr char kVm[] = "web-frontend";

// Serves SFTP with the VM's home folders in place of the machine's /home, in a mount namespace of
// the server's own; with the machine's /home where that namespace cannot be made. While the file
// "read-only" stands beside the folders, every write is refused, even to root.
constexpr char kSftpWithHomes[] = R"(#!/bin/sh
here=$(dirname "$0")
mode=
[ -e "$here/read-only" ] && mode=-R
if unshare -m --propagation private true 2>/dev/null; then
  exec unshare -m --propagation private sh -c 'mount --bind "$0" /home && exec /usr/lib/openssh/sftp-server $1' "$here/homes" "$mode"
fi
exec /usr/lib/openssh/sftp-server $mode
)";

std::string randomBytes(size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

struct Picture {
  const char* theme;
  const char* language;
};

void PrintTo(const Picture& picture, std::ostream* out) {
  *out << picture.theme << "-" << picture.language;
}

class SftpScreenshots : public DesktopSession, public ::testing::WithParamInterface<Picture> {
 protected:
  static void SetUpTestSuite() {
    server_ = new fixtures::TempDir("torvane-sftp-homes");
    const fs::path script = server_->path() / "sftp-with-homes";
    fixtures::writeFile(script, kSftpWithHomes);
    fs::permissions(script, fs::perms::owner_all);
    sshd_ = new fixtures::SshdServer(script.string());
  }
  static void TearDownTestSuite() {
    delete sshd_;
    delete server_;
  }

  void SetUp() override {
    DesktopSession::SetUp();
    // The VM's home folder as the program finds it, afresh for each picture.
    const fs::path home = server_->path() / "homes" / sshd_->userName();
    fs::remove_all(home);
    fs::remove(server_->path() / "read-only");
    fs::create_directories(home / "backups");
    fs::create_directories(home / "www");
    fixtures::writeFile(home / "access.log", std::string(180'000, 'l'));
    fixtures::writeFile(home / "deploy.sh", "#!/bin/sh\n");
    fixtures::writeFile(home / "README.md", "# web-frontend\n");
    homeOnTheVm_ = home;

    nlohmann::json world =
        fixtures::LocalCloud::withPort(fixtures::LocalCloud::defaultWorld(), kVm, 22,
                                       "127.0.0.1:" + std::to_string(sshd_->port()));
    // The VM takes its users from OS Login, whose name for the account is the server's user: the
    // program's CLI keeps the account it was given at start.
    world["accounts"][0]["posix_user"] = sshd_->userName();
    for (auto& instance : world["instances"]) {
      if (instance["name"] == kVm) instance["metadata"]["enable-oslogin"] = "TRUE";
    }
    cloud_.replaceWorld(world);
    sshd_->installUserKeyAsGoogleComputeEngine(environment_.home());

    // The local pane opens on the home folder.
    fixtures::writeFile(environment_.home() / "release-notes.md", "# Release notes\n");
    fixtures::writeFile(environment_.home() / "disk-image.raw", randomBytes(64 * 1024 * 1024));
    fs::create_directories(environment_.home() / "photos");

    const fs::path store = environment_.dataHome() / "com.torvane";
    fs::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().theme},
                                        {"app_locale", GetParam().language},
                                        {"selected_project_ids", {kProject}}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    fs::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  std::string picture(const std::string& what = "sftp-tab") const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/" + what + "-" + GetParam().theme + "-" +
           GetParam().language + ".png";
  }

  static fixtures::TempDir* server_;
  static fixtures::SshdServer* sshd_;
  fs::path homeOnTheVm_;
};

fixtures::TempDir* SftpScreenshots::server_ = nullptr;
fixtures::SshdServer* SftpScreenshots::sshd_ = nullptr;

TEST_P(SftpScreenshots, TheDualViewWithARunningQueueIsWrittenAsPicture) {
  const std::string file = picture();
  fs::remove(file);
  startProgram();
  const std::string vm = kVm;
  ASSERT_NO_FATAL_FAILURE(drive({"dashboard", "row:" + vm, "menu:" + vm, "choose:SFTP",
                                 // The VM's home folder beside the local one.
                                 "drag:release-notes.md=access.log"}));
  // The row in the queue comes at once; the file once it has gone up.
  EXPECT_TRUE(fixtures::waitUntil([&] {
    return fixtures::readFile(homeOnTheVm_ / "release-notes.md") == "# Release notes\n";
  }));
  // As slow as a far relay, so that the large file is still going up in the picture.
  cloud_.changeSettings({{"latency_ms", 40}, {"frame_size", 4096}});
  ASSERT_NO_FATAL_FAILURE(drive({"drag:disk-image.raw=access.log", "progress", "shot:" + file}));
  EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_GT(fs::file_size(file), 10'000u) << file;
}

TEST_P(SftpScreenshots, AFailedUploadAndATypedPathAreWrittenAsPictures) {
  const std::vector<std::string> files = {picture("sftp-failed-upload"), picture("sftp-path")};
  for (const std::string& file : files) fs::remove(file);
  fixtures::writeFile(server_->path() / "read-only", "");
  startProgram();
  const std::string vm = kVm;
  ASSERT_NO_FATAL_FAILURE(
      drive({"language:" + std::string(GetParam().language), "dashboard", "row:" + vm, "menu:" + vm,
             "choose:SFTP",
             // The server refuses the write: the queue's row says so.
             "drag:release-notes.md=access.log", "cell:failed", "shot:" + files[0],
             // Ctrl+L in the VM's list turns its path into a field.
             "click:README.md", "keys-in:README.md", "chord:Control_L+l", "filled:Folder path",
             "fill:Folder path=/var/log", "shot:" + files[1]}));
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_GT(fs::file_size(file), 10'000u) << file;
  }
}

TEST_P(SftpScreenshots, AFolderNameWithASlashIsRefusedInTheOpenDialogInAPicture) {
  const std::string file = picture("sftp-folder-refused");
  fs::remove(file);
  startProgram();
  const std::string vm = kVm;
  ASSERT_NO_FATAL_FAILURE(
      drive({"language:" + std::string(GetParam().language), "dashboard", "row:" + vm, "menu:" + vm,
             "choose:SFTP", "cell:README.md", "press:New Folder", "dialog:Create New Folder",
             "fill:Folder Name=logs/2026", "press:Create",
             // The reason under the field, the dialog still open with the name kept.
             "text:Directory name cannot contain path separators (/ or \\).",
             "dialog:Create New Folder", "filled:Folder Name", "shot:" + file}));
  EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_GT(fs::file_size(file), 10'000u) << file;
  EXPECT_FALSE(fs::exists(homeOnTheVm_ / "logs")) << "a refused name makes no folder";
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SftpScreenshots,
                         ::testing::Values(Picture{"light", "en"}, Picture{"dark", "en"},
                                           Picture{"light", "es"}, Picture{"dark", "es"}),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                           return std::string(info.param.theme) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace torvane::e2e
