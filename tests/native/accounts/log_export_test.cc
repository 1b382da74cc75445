// The log export joins every log file of the native core into one private file.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/logging/native_log.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native {
namespace {

namespace fs = std::filesystem;
using fixtures::IsolatedEnvironment;

void writeOlderLog(const std::string& text) {
  fs::create_directories(logDirectory());
  std::ofstream(logDirectory() / "native-20200101.log") << text;
}

TEST(LogExport, JoinsEveryLogFileIntoAPrivateFileInTheDownloadsDirectory) {
  IsolatedEnvironment env;
  const auto downloads = env.path("downloads");
  env.setVariable("XDG_DOWNLOAD_DIR", downloads);
  writeOlderLog("older line\n");
  initLogging();
  logInfo("today's marker line");

  const fs::path exported = ops::exportLogsToFile();
  EXPECT_EQ(exported.parent_path(), downloads);
  const auto text = fixtures::readFile(exported);
  EXPECT_NE(text.find("older line"), std::string::npos);
  EXPECT_NE(text.find("today's marker line"), std::string::npos);
  EXPECT_LT(text.find("older line"), text.find("today's marker line"));
  struct stat info {};
  ASSERT_EQ(::stat(exported.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LogExport, TwoExportsNeverShareAFile) {
  IsolatedEnvironment env;
  env.setVariable("XDG_DOWNLOAD_DIR", env.path("downloads"));
  initLogging();
  EXPECT_NE(ops::exportLogsToFile(), ops::exportLogsToFile());
}

TEST(LogExport, FallsBackToHomeDownloadsThenToTheLogDirectory) {
  IsolatedEnvironment env;
  env.unsetVariable("XDG_DOWNLOAD_DIR");
  initLogging();
  EXPECT_EQ(fs::path(ops::exportLogsToFile()).parent_path(), logDirectory());
  fs::create_directories(env.home() / "Downloads");
  EXPECT_EQ(fs::path(ops::exportLogsToFile()).parent_path(), env.home() / "Downloads");
}

}  // namespace
}  // namespace torvane::native
