// Pictures of the dashboard and of each dialog it opens, in the real torvane-desktop against the
// real gcloud CLI and the local cloud, light and dark, English and Spanish, written for people to
// look at. Each picture is also read back: the page (or the dialog) has the scheme's colour, never
// black, and every text shown on top reads at 4.5:1 or more against what it is drawn on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

struct Look {
  const char* theme;     // the stored theme mode, also the scheme the pictures must show
  const char* language;  // the stored language code
  const char* selectorLabel;
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.theme << "-" << look.language;
}

// The control that opens a dialog and the dialog's title, as the English texts (the driver reads
// them in the program's language); an empty title is a dialog without one. The project selector
// is named by what it shows.
struct Dialog {
  const char* picture;
  const char* control;
  const char* title;
};

const std::vector<Dialog>& dashboardDialogs() {
  static const std::vector<Dialog> dialogs{
      {"projects", nullptr, "Manage Projects"},
      {"accounts", "Manage Accounts", "Manage Accounts"},
      {"tunnel-manager", "Tunnel Manager", "Tunnel Manager"},
      {"history", "Connection History", "Connection History"},
      {"logs-exported", "Export Logs", "Logs Exported Successfully"},
      {"settings", "Settings", "Settings"},
      {"add-instance", "Add Instance Manually", "Add Instance Manually"},
      {"about", "About", ""},
      {"logout", "Logout", "Logout"},
  };
  return dialogs;
}

class DashboardScreenshots : public DesktopSession, public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    std::vector<std::string> projects;
    for (const auto& [id, name] : usableProjects()) projects.push_back(id);
    const std::filesystem::path store = environment_.dataHome() / "com.torvane";
    std::filesystem::create_directories(store);
    const nlohmann::json preferences = {{"theme_mode", GetParam().theme},
                                        {"app_locale", GetParam().language},
                                        {"selected_project_ids", projects}};
    std::ofstream(store / "preferences.json") << preferences.dump(2);
    std::filesystem::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  std::string picture(const std::string& what) const {
    return std::string(TORVANE_SCREENSHOT_DIR) + "/" + what + "-" + GetParam().theme + "-" +
           GetParam().language + ".png";
  }

  std::string inLanguage() const { return std::string("language:") + GetParam().language; }
  std::string readable() const { return std::string("readable:") + GetParam().theme; }
};

TEST_P(DashboardScreenshots, TheDashboardAndItsDialogsReadWellAndAreWrittenAsPictures) {
  std::vector<std::string> files{picture("dashboard")};
  for (const Dialog& dialog : dashboardDialogs()) files.push_back(picture(dialog.picture));
  for (const std::string& file : files) std::filesystem::remove(file);
  startProgram();

  std::vector<std::string> steps{inLanguage(), "dashboard"};
  for (const char* vm : {"web-frontend", "batch-worker", "win-desktop", "web-backend", "db-primary",
                         "batch-nightly"}) {
    steps.push_back(std::string("row:") + vm);
  }
  steps.insert(steps.end(),
               {std::string("text:") + GetParam().selectorLabel, "shot:" + files[0], readable()});
  ASSERT_NO_FATAL_FAILURE(drive(steps));

  for (std::size_t index = 0; index < dashboardDialogs().size(); ++index) {
    const Dialog& dialog = dashboardDialogs()[index];
    SCOPED_TRACE(dialog.picture);
    // The picture is written before it is judged, so that a failure can be looked at; Escape
    // closes each dialog, as a user leaves it.
    const std::string control = dialog.control ? dialog.control : GetParam().selectorLabel;
    ASSERT_NO_FATAL_FAILURE(
        drive({inLanguage(), "press:" + control, std::string("dialog:") + dialog.title,
               "shot:" + files[index + 1], readable(), "key:Escape", "no-dialog"}));
  }
  for (const std::string& file : files) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
  }
}

TEST_P(DashboardScreenshots, AddAccountsWaitingSignInReadsWellAndIsWrittenAsPicture) {
  const std::string file = picture("accounts-waiting");
  std::filesystem::remove(file);
  // The CLI's browser sign-in "opens" a browser that does nothing, then waits for the browser's
  // answer, which never comes: only Cancel ends it.
  environment_.setVariable("BROWSER", "/bin/true");
  startProgram();
  const std::string waiting = "Waiting for the sign-in in your browser…";
  ASSERT_NO_FATAL_FAILURE(
      drive({inLanguage(), "dashboard", std::string("text:") + GetParam().selectorLabel,
             "press:Manage Accounts", "dialog:Manage Accounts", "press:Add Account",
             "text:" + waiting, "shot:" + file, readable(), "press:Cancel", "gone:" + waiting,
             "enabled:Add Account", "dialog:Manage Accounts"}));
  EXPECT_TRUE(gcloudWasAsked({"auth", "login", "--quiet"}))
      << "the real CLI's sign-in was waited on";
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10'000u) << file;
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, DashboardScreenshots,
                         ::testing::Values(Look{"light", "en", "3 Projects (6 VMs)"},
                                           Look{"dark", "en", "3 Projects (6 VMs)"},
                                           Look{"light", "es", "3 proyectos (6 VMs)"},
                                           Look{"dark", "es", "3 proyectos (6 VMs)"}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(info.param.theme) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace torvane::e2e
