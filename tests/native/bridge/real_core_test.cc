// The real libnative.so driven through the real bridge: every call gets one reply, faults and
// errors keep their kinds, and the operations that need no cloud work for real.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/src/bridge/api/api.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane {
namespace {

using testing::awaitFuture;

// Runs once before any test. It points the core at the development build directory and waits for
// init, and value() fails every test if init failed.
class RealCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TORVANE_NATIVE_DIR", TORVANE_NATIVE_DEV_DIR, 1);
    awaitFuture(app::bridge::NativeCore::init()).value();
  }
};

// Registering during static initialisation makes gtest run the environment; gtest takes ownership
// of the object.
const auto* registered = ::testing::AddGlobalTestEnvironment(new RealCoreEnvironment());

// The isolated environment records every CLI invocation. Only the presence of a bare "--version"
// call is checked, because other calls may come with it.
TEST(RealNativeCore, GcloudCountsAsInstalledOnlyWhenItRuns) {
  fixtures::IsolatedEnvironment env;
  EXPECT_TRUE(awaitFuture(app::bridge::checkGcloudInstalled()).value());
  const auto calls = env.recordedCalls();
  // Reads that start-up shares (the token, the accounts) may be begun beside it, in any order.
  EXPECT_NE(std::find(calls.begin(), calls.end(), std::vector<std::string>{"--version"}),
            calls.end());
}

TEST(RealNativeCore, MissingGcloudIsReportedAsNotInstalled) {
  // An empty program list leaves no CLI to run, which must read as not installed rather than as an
  // error.
  fixtures::IsolatedEnvironment env({.onlyPrograms = std::vector<std::string>{}});
  EXPECT_FALSE(awaitFuture(app::bridge::checkGcloudInstalled()).value());
}

TEST(RealNativeCore, BrokenGcloudIsReportedAsNotInstalled) {
  fixtures::IsolatedEnvironment env;
  // A rule with an empty match applies to any call containing --version; it exits 1, which must
  // also read as not installed.
  env.writeScenario({{"rules",
                      {{{"match", nlohmann::json::array()},
                        {"contains", {"--version"}},
                        {"stderr", "broken"},
                        {"exit", 1}}}}});
  EXPECT_FALSE(awaitFuture(app::bridge::checkGcloudInstalled()).value());
}

TEST(RealNativeCore, LoggingCreatesAPrivateLogDirectoryAndFile) {
  fixtures::IsolatedEnvironment env;
  awaitFuture(app::bridge::initLoggingSystem()).value();
  const auto dir = env.stateHome() / "torvane" / "logs";
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The log directory must be owner-only (0700) and hold exactly one file, itself 0600.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    ++files;
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(files, 1);
}

TEST(RealNativeCore, ManyConcurrentCallsEachGetTheirReply) {
  fixtures::IsolatedEnvironment env;
  std::vector<async::Future<bool>> calls;
  // All 16 calls are issued before any is awaited, so they are in flight together and each future
  // must still get its own reply.
  for (int i = 0; i < 16; ++i) calls.push_back(app::bridge::checkGcloudInstalled());
  for (auto& call : calls) EXPECT_TRUE(awaitFuture(call).value());
}

TEST(RealNativeCore, AStreamRefusedBeforeItBeganEndsWithTheCause) {
  fixtures::IsolatedEnvironment env;
  // Byte \377 makes the local path invalid UTF-8. Each stream must end in an error naming the
  // decoding failure, whether it uploads or downloads.
  const std::string notText = "/tmp/up-bad-\377.txt";
  struct Case {
    const char* operation;
    async::Stream<SftpProgress> stream;
  };
  const Case cases[] = {
      {"upload",
       app::bridge::sftpUploadParallel("localhost", 1, "ada", notText, "/r/a", std::nullopt, 1)},
      {"download",
       app::bridge::sftpDownloadParallel("localhost", 1, "ada", "/r/a", notText, std::nullopt, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    auto ended = awaitFuture(c.stream.toList());
    ASSERT_TRUE(ended.hasError());
    EXPECT_NE(async::printedForm(ended.error()).find("Malformed UTF-8"), std::string::npos)
        << async::printedForm(ended.error());
  }
}

}  // namespace
}  // namespace torvane
