// The cleanup of connection files at start-up removes only what no running window still uses.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "native/generated/handlers.h"
#include "native/src/launches/connection_files.h"
#include "native/src/ownership/run_identity.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::launches {
namespace {

namespace fs = std::filesystem;
using fixtures::ChildProcess;

// Three kinds of files are set up: this process's own connection and secret files, a file whose
// name carries no run tag, and the two files of a second live process. The first cleanup may
// remove only the untagged file (count 1); once the other process is dead, its two files go (count
// 2) while this process's own stay.
TEST(ConnectionFileCleanup, KeepsTheFilesOfEveryLiveRunAndRemovesThoseOfEndedOnes) {
  fixtures::IsolatedEnvironment env;
  const fs::path own = writeConnectionFile("vm-this-window", ".remmina", "[remmina]\n");
  const SecretFile ownSecret("unread");
  std::ofstream(connectionFileDirectory() / "left-by-an-older-version.remmina") << "[remmina]\n";

  // The writer prints the connection file's path, then the secret file's path, each on its own
  // line, and then blocks in pause(); each read is bounded at 30 seconds.
  ChildProcess otherWindow({CONNECTION_FILE_WRITER});
  const auto otherFile = otherWindow.readStdoutLine(std::chrono::seconds(30));
  const auto otherSecret = otherWindow.readStdoutLine(std::chrono::seconds(30));
  ASSERT_TRUE(otherFile && otherSecret) << otherWindow.stderrText();

  EXPECT_EQ(ops::cleanupRdpConfigFiles(), 1u);
  for (const fs::path& kept :
       {own, ownSecret.path(), fs::path(*otherFile), fs::path(*otherSecret)}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }

  // SIGKILL cannot be caught, so the writer's destructors never run and its files stay for the
  // cleanup to find; waiting for its exit first makes sure its run is no longer alive when cleanup
  // checks.
  otherWindow.sendSignal(SIGKILL);
  ASSERT_TRUE(otherWindow.waitForExit(std::chrono::seconds(30)));
  EXPECT_EQ(ops::cleanupRdpConfigFiles(), 2u);
  EXPECT_FALSE(fs::exists(*otherFile));
  EXPECT_FALSE(fs::exists(*otherSecret));
  EXPECT_TRUE(fs::exists(own));
  EXPECT_TRUE(fs::exists(ownSecret.path()));
}

// The tag starts with the pid and a dot. Only the exact tag of this run counts as alive: the same
// pid with another suffix, the bare pid, an empty tag, a non-numeric pid and a path-like tag are
// all refused.
TEST(RunIdentity, ATagNamesOneRunOfOneProcess) {
  const std::string own = ownership::thisRunTag();
  const std::string pid = own.substr(0, own.find('.'));
  struct Case {
    std::string tag;
    bool alive;
  };
  for (const auto& [tag, alive] : std::vector<Case>{{own, true},
                                                    {pid + ".1", false},  // the pid reused later
                                                    {pid, false},
                                                    {"", false},
                                                    {"1x.2", false},
                                                    {"../1.2", false}}) {
    EXPECT_EQ(ownership::runIsAlive(tag), alive) << tag;
  }
  // A tag is found only at the start of a name and only when the separator follows it; a tag in
  // the middle, or a name that is the tag alone, yields an empty string.
  EXPECT_EQ(ownership::leadingRunTag(own + "-vm.remmina", '-'), own);
  EXPECT_EQ(ownership::leadingRunTag("vm-" + own + ".remmina", '-'), "");
  EXPECT_EQ(ownership::leadingRunTag(own, '-'), "");
}

}  // namespace
}  // namespace torvane::native::launches
