// The real program from a copy of its bundle in another place, started from a directory where a
// foreign libnative.so waits under build/native/: it loads only libraries of its own copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using torvane::fixtures::ChildProcess;
using torvane::fixtures::waitUntil;

constexpr auto kExitLimit = std::chrono::seconds(60);

// The files of the bundle's kind (the application's and the native core's libraries) that the
// process has mapped.
std::vector<std::string> mappedBundleLibraries(pid_t pid) {
  // In each line of /proc/<pid>/maps the mapped file's path starts at the first '/'; lines without
  // one, such as anonymous mappings, are skipped.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    const std::string name = fs::path(file).filename().string();
    const bool ours = name.starts_with("libtorvane_") || name == "libnative.so";
    // A library appears in several consecutive mappings, one per segment, so a file is added only
    // when it differs from the previous entry.
    if (ours && (files.empty() || files.back() != file)) files.push_back(file);
  }
  return files;
}

class MovedBundleTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clearing these variables keeps the child from being directed to a native core or library
    // path outside its bundle.
    for (const char* name : {"TORVANE_NATIVE_DIR", "TORVANE_APP_LIBRARY", "LD_LIBRARY_PATH"}) {
      environment_.unsetVariable(name);
    }
    environment_.setVariable("GSETTINGS_BACKEND", "memory");
    environment_.setVariable("NO_AT_BRIDGE", "1");
    // The file at mark_ coming into being is what the tests treat as proof that the planted
    // library ran.
    environment_.setVariable("PLANTED_LIBRARY_MARK", mark_.string());
    fs::create_directories(moved_);
    fs::copy(TORVANE_BUNDLE_DIR, moved_, fs::copy_options::recursive);
    fs::create_directories(startDirectory_ / "build/native");
    fs::copy_file(PLANTED_LIBRARY, startDirectory_ / "build/native/libnative.so");
  }

  // Starts the moved program with the planted directory as its working directory.
  std::unique_ptr<ChildProcess> start() {
    const fs::path previous = fs::current_path();
    // The child takes the working directory it is spawned in, so the directory is changed only
    // around the ChildProcess construction and restored right after.
    fs::current_path(startDirectory_);
    auto program = std::make_unique<ChildProcess>(
        std::vector<std::string>{(moved_ / "torvane-desktop").string()});
    fs::current_path(previous);
    return program;
  }

  torvane::fixtures::IsolatedEnvironment environment_;
  const fs::path moved_ = environment_.path("elsewhere/torvane");
  const fs::path startDirectory_ = environment_.path("downloads");
  const fs::path mark_ = environment_.path("planted-library-was-loaded");
};

TEST_F(MovedBundleTest, LoadsItsOwnNativeCoreAndNeverTheOnePlantedWhereItStarts) {
  auto program = start();
  bool ended = false;
  // Polls until the process has mapped some libnative.so or has exited; ended tells an early exit
  // apart from a loaded core.
  ASSERT_TRUE(waitUntil([&] {
    ended = program->waitForExit(std::chrono::milliseconds(0)).has_value();
    for (const auto& file : mappedBundleLibraries(program->pid())) {
      if (fs::path(file).filename() == "libnative.so") return true;
    }
    return ended;
  }));
  ASSERT_FALSE(ended) << program->stderrText();

  const auto mapped = mappedBundleLibraries(program->pid());
  // The core must be the copy's own lib/libnative.so, and every mapped bundle library must come
  // from that same lib directory.
  EXPECT_NE(std::find(mapped.begin(), mapped.end(), (moved_ / "lib/libnative.so").string()),
            mapped.end());
  for (const auto& file : mapped) {
    EXPECT_TRUE(file.starts_with(moved_.string() + "/lib/")) << file;
  }
  EXPECT_FALSE(fs::exists(mark_));
  program->sendSignal(SIGTERM);
  EXPECT_TRUE(program->waitForExit(kExitLimit).has_value());
}

TEST_F(MovedBundleTest, WithoutItsOwnNativeCoreItNeverTakesTheBuildFoldersOne) {
  // With the copy's core removed, the program must exit with status 1 and the loader's error, and
  // must not fall back to build/native/libnative.so under its working directory.
  fs::remove(moved_ / "lib/libnative.so");

  auto program = start();
  const auto status = program->waitForExit(kExitLimit);

  ASSERT_TRUE(status.has_value()) << "a failed start-up left the program running";
  EXPECT_TRUE(status->exitedWith(1)) << program->stderrText();
  EXPECT_NE(program->stderrText().find("libnative.so: cannot open shared object file"),
            std::string::npos)
      << program->stderrText();
  EXPECT_FALSE(fs::exists(mark_));
}

}  // namespace
