// Loading the native core: where the library is looked for, the identity check, and the state
// errors. Each case runs in a child process, since a process initialises the binding at most once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/src/bridge/api/api.h"
#include "tests/fixtures/fake_native/fake_native_control.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/temp_dir.h"
#include "torvane/schema/operations.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;
using testing::awaitFuture;
using testing::FakeNativeCore;

// Runs init in this (child) process and exits 0 when it succeeded, printing the failure otherwise.
// A death test's child runs the test from its start, so it made directories of its own; it ends
// without destructors and removes them itself.
[[noreturn]] void initAndExit(std::initializer_list<const TempDir*> scratch = {}) {
  auto done = awaitFuture(app::bridge::NativeCore::init());
  for (const TempDir* dir : scratch) {
    std::error_code ec;
    fs::remove_all(dir->path(), ec);
  }
  if (done.hasError()) {
    std::cerr << async::printedForm(done.error()) << std::endl;
    std::_Exit(1);
  }
  std::_Exit(0);
}

class NativeCoreInit : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    unsetenv("TORVANE_NATIVE_DIR");
    unsetenv("LD_LIBRARY_PATH");
  }
};

TEST_F(NativeCoreInit, AnOperationBeforeInitFailsAtOnceWithAStateError) {
  try {
    app::bridge::listGcloudAccounts();
    FAIL() << "expected a state error";
  } catch (const async::StateError& e) {
    EXPECT_NE(e.printed().find("has not been initialised"), std::string::npos);
    EXPECT_NE(e.printed().find("NativeCore::init()"), std::string::npos);
  }
}

TEST_F(NativeCoreInit, TheVariableReplacesTheDevelopmentDirectory) {
  // A development build in the working directory is ignored once the variable names another place.
  const TempDir work("native-init");
  fs::create_directories(work / "build" / "native");
  fs::copy_file(FakeNativeCore::directory() + "/libnative.so", work / "build/native/libnative.so");
  const TempDir elsewhere("native-init");
  setenv("TORVANE_NATIVE_DIR", elsewhere.path().c_str(), 1);
  fs::current_path(work.path());
  EXPECT_EXIT(initAndExit({&work, &elsewhere}), ::testing::ExitedWithCode(1),
              "libnative\\.so: cannot open shared object");
}

TEST_F(NativeCoreInit, ARelativeVariableEndsTheStartWithoutLoadingFromTheWorkingDirectory) {
  const TempDir work("native-init");
  fs::create_directories(work / "lib");
  fs::copy_file(FakeNativeCore::directory() + "/libnative.so", work / "lib/libnative.so");
  setenv("TORVANE_NATIVE_DIR", "lib", 1);
  fs::current_path(work.path());
  EXPECT_EXIT(initAndExit({&work}), ::testing::ExitedWithCode(1),
              "TORVANE_NATIVE_DIR must name an absolute folder, not \"lib\"");
}

TEST_F(NativeCoreInit, AMissingCandidateFallsBackToTheSystemSearch) {
  const TempDir empty("native-init");
  setenv("TORVANE_NATIVE_DIR", empty.path().c_str(), 1);
  setenv("LD_LIBRARY_PATH", FakeNativeCore::directory().c_str(), 1);
  EXPECT_EXIT(initAndExit({&empty}), ::testing::ExitedWithCode(0), "");
}

TEST_F(NativeCoreInit, ALibraryPlantedInTheWorkingDirectoryIsNotOpened) {
  // This program is not part of that "development tree", so its build/native/ is not looked at.
  const TempDir work("native-init");
  fs::create_directories(work / "build" / "native");
  fs::copy_file(FakeNativeCore::directory() + "/libnative.so", work / "build/native/libnative.so");
  fs::current_path(work.path());
  EXPECT_EXIT(initAndExit({&work}), ::testing::ExitedWithCode(1),
              "libnative\\.so: cannot open shared object");
}

TEST_F(NativeCoreInit, WithNothingFoundTheLoadersFailureIsRaisedUnchanged) {
  const TempDir empty("native-init");
  fs::current_path(empty.path());
  EXPECT_EXIT(initAndExit({&empty}), ::testing::ExitedWithCode(1),
              "^Exception: libnative\\.so: cannot open shared object file");
}

TEST_F(NativeCoreInit, ALibraryWithoutTheIdentityExportIsAnArgumentErrorWithAHint) {
  setenv("TORVANE_NATIVE_DIR", TORVANE_BROKEN_NATIVE_DIR, 1);
  EXPECT_EXIT(initAndExit(), ::testing::ExitedWithCode(1),
              "nc_build_identity(.|\n)*native library was not loaded correctly");
}

[[noreturn]] void mismatchThenRetry() {
  FakeNativeCore fake;
  fake.setIdentity(schema::kBuildIdentity + 1);
  auto refused = awaitFuture(app::bridge::NativeCore::init());
  const std::string text = refused.hasError() ? async::printedForm(refused.error()) : "";
  const bool bothNamed =
      text.find(std::to_string(schema::kBuildIdentity)) != std::string::npos &&
      text.find(std::to_string(schema::kBuildIdentity + 1)) != std::string::npos &&
      text.find(std::to_string(schema::kBuildIdentity)) <
          text.find(std::to_string(schema::kBuildIdentity + 1));
  bool stillRefusesCalls = false;
  try {
    app::bridge::exportLogsToFile();
  } catch (const async::StateError&) {
    stillRefusesCalls = true;
  }
  fake.setIdentity(schema::kBuildIdentity);
  auto accepted = awaitFuture(app::bridge::NativeCore::init());
  auto twice = awaitFuture(app::bridge::NativeCore::init());
  const bool secondRefused =
      twice.hasError() && async::printedForm(twice.error()).find("twice") != std::string::npos;
  const bool stillWorks = app::bridge::NativeCore::instance().isInitialised();
  std::_Exit(refused.hasError() && bothNamed && stillRefusesCalls && !accepted.hasError() &&
                     secondRefused && stillWorks
                 ? 0
                 : 1);
}

TEST_F(NativeCoreInit, AnotherBuildIsRefusedWithBothIdentitiesAndASecondInitFails) {
  EXPECT_EXIT(mismatchThenRetry(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace torvane
