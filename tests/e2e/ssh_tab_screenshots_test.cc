// Pictures of an SSH tab in the real torvane-desktop, against the real gcloud CLI's tunnel through
// the local cloud's relay to the test OpenSSH server, in light and dark, English and Spanish: the
// remote shell after a command typed into the terminal, with its output and the next prompt. The
// test checks that each picture was taken once the terminal showed them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/desktop_session.h"
#include "tests/fixtures/support/sshd_server.h"

namespace torvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kProject[] = "alpha-project";
constexpr char kVm[] = "web-frontend";

struct Picture {
  const char* theme;
  const char* language;
};

void PrintTo(const Picture& picture, std::ostream* out) {
  *out << picture.theme << "-" << picture.language;
}

class SshTabScreenshots : public DesktopSession, public ::testing::WithParamInterface<Picture> {
 protected:
  static void SetUpTestSuite() { sshd_ = new fixtures::SshdServer(); }
  static void TearDownTestSuite() { delete sshd_; }

  void SetUp() override {
    DesktopSession::SetUp();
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

    const fs::path store = environment_.dataHome() / "com.torvane";
    fs::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().theme},
                                        {"app_locale", GetParam().language},
                                        {"selected_project_ids", {kProject}}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    fs::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  std::string picture() const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/ssh-tab-" + GetParam().theme + "-" +
           GetParam().language + ".png";
  }

  static fixtures::SshdServer* sshd_;
};

fixtures::SshdServer* SshTabScreenshots::sshd_ = nullptr;

TEST_P(SshTabScreenshots, TheRemoteShellWithACommandsOutputIsWrittenAsPicture) {
  const std::string file = picture();
  fs::remove(file);
  startProgram();
  const std::string vm = kVm;
  // The VM's context menu starts an SSH client in a terminal program of the desktop's; the tab
  // opens from the overview's action. The command's output is the only line that begins with the
  // kernel's name, and the prompt after it says the shell waits for the next command.
  ASSERT_NO_FATAL_FAILURE(
      drive({"language:" + std::string(GetParam().language), "size:1100x760", "dashboard",
             "row:" + vm, "open:" + vm, "press:Connect SSH", "prompt", "type:uname -a",
             "terminal:Linux ", "prompt", "shot:" + file}));
  EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_GT(fs::file_size(file), 10'000u) << file;
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SshTabScreenshots,
                         ::testing::Values(Picture{"light", "en"}, Picture{"dark", "en"},
                                           Picture{"light", "es"}, Picture{"dark", "es"}),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                           return std::string(info.param.theme) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace torvane::e2e
