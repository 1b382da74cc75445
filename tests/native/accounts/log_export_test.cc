// The log export joins every log file of the native core into one private file.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/logging/native_log.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::accounts {
namespace {

namespace fs = std::filesystem;
using fixtures::IsolatedEnvironment;

// Tests the log export: every log file in the log directory, including a dated one written before
// logging starts, is joined into one file that only its owner can read and write, placed in the
// download directory. Each test builds an IsolatedEnvironment first and calls initLogging before
// exporting, so that logDirectory and the variables point into that environment. writeOlderLog
// creates the log directory if needed and drops a dated log there, as one left from an earlier
// day.
void writeOlderLog(const std::string& text) {
  fs::create_directories(logging::logDirectory());
  std::ofstream(logging::logDirectory() / "native-20200101.log") << text;
}

TEST(LogExport, JoinsEveryLogFileIntoAPrivateFileInTheDownloadsDirectory) {
  IsolatedEnvironment env;
  const auto downloads = env.path("downloads");
  env.setVariable("XDG_DOWNLOAD_DIR", downloads);
  writeOlderLog("older line\n");
  logging::initLogging();
  logging::logInfo("today's marker line");

  // exportLogsToFile returns the new file's path; its parent must be exactly the XDG_DOWNLOAD_DIR
  // value set above.
  const fs::path exported = ops::exportLogsToFile();
  EXPECT_EQ(exported.parent_path(), downloads);
  const auto text = fixtures::readFile(exported);
  EXPECT_NE(text.find("older line"), std::string::npos);
  EXPECT_NE(text.find("today's marker line"), std::string::npos);
  // The older dated file's text comes before the current log's line, so the files are joined
  // oldest first.
  EXPECT_LT(text.find("older line"), text.find("today's marker line"));
  struct stat info {};
  ASSERT_EQ(::stat(exported.c_str(), &info), 0);
  // Masking with 0777 drops the file type bits so only the permission bits are compared; 0600 is
  // read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LogExport, TwoExportsNeverShareAFile) {
  IsolatedEnvironment env;
  env.setVariable("XDG_DOWNLOAD_DIR", env.path("downloads"));
  logging::initLogging();
  // Two exports called back to back must still get distinct paths.
  EXPECT_NE(ops::exportLogsToFile(), ops::exportLogsToFile());
}

TEST(LogExport, GoesToTheDownloadDirectoryTheDesktopNamesElseHome) {
  struct Case {
    const char* name;
    const char* userDirsLine;       // in ~/.config/user-dirs.dirs, or none
    std::vector<const char*> made;  // directories under HOME
    const char* expected;           // under HOME; "" is HOME itself
  };
  for (const auto& [name, userDirsLine, made, expected] : std::vector<Case>{
           {"nothing", nullptr, {}, ""},
           {"downloads", nullptr, {"Downloads"}, "Downloads"},
           {"named",
            "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"",
            {"Descargas", "Downloads"},
            "Descargas"},
           {"named but missing", "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"", {}, ""},
       }) {
    IsolatedEnvironment env;
    // With the variable gone, the destination comes from user-dirs.dirs, then Downloads, then
    // HOME, as the cases above show.
    env.unsetVariable("XDG_DOWNLOAD_DIR");
    for (const char* dir : made) fs::create_directories(env.home() / dir);
    if (userDirsLine != nullptr) {
      fs::create_directories(env.configHome());
      std::ofstream(env.configHome() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         << userDirsLine << "\n";
    }
    logging::initLogging();
    // An empty expected string means HOME itself; for example, "nothing" makes no directories and
    // expects HOME.
    const fs::path want = *expected != '\0' ? env.home() / expected : env.home();
    EXPECT_EQ(fs::path(ops::exportLogsToFile()).parent_path(), want) << name;
  }
}

TEST(LogExport, NeverIncludesAnEarlierExport) {
  IsolatedEnvironment env;
  env.unsetVariable("XDG_DOWNLOAD_DIR");
  // Where an older version wrote its exports.
  fs::create_directories(logging::logDirectory());
  // A file named like an export, inside the log directory, must be left out of later exports.
  std::ofstream(logging::logDirectory() / "torvane-logs-20200101-000000.log")
      << "an older export\n";
  logging::initLogging();
  ops::exportLogsToFile();
  const auto text = fixtures::readFile(ops::exportLogsToFile());
  EXPECT_EQ(text.find("an older export"), std::string::npos);
  const std::string header = "Torvane native core logs, exported";
  // Searching again past the first header must fail, so the second export holds a single header
  // and did not pull in the first export.
  EXPECT_EQ(text.find(header, text.find(header) + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace torvane::native::accounts
