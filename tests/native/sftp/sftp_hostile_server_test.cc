// Against a hostile SFTP server: names that are no child's, names that are not UTF-8 or hold
// line breaks, long names, links to folders, a folder that contains itself, answers held until
// many requests wait and then sent in reverse, a server that stops answering, a file that grows
// faster than it is read, and how a file is put over an existing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/sftp/connection_watchdog.h"
#include "native/src/text/shown_names.h"
#include "tests/fixtures/hostile_sftp/hostile_sftp_server.h"
#include "tests/native/sftp/progress_recorder.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::failureOf;
using testing::partFilesIn;
using testing::readFile;
using testing::writeFile;

class SftpHostileServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new fixtures::HostileSftpServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    fs::create_directory(remoteRoot / "loop");
    configure(json::object());
  }

  // Takes effect for the tunnel opened next (each new session starts the server anew).
  void configure(json extra) {
    json config = {
        {"extra_names", {{root(), {"../../escape.txt", "/etc/passwd", "a/b", ".", "..", "/"}}}},
        {"loop_dirs", {root() + "/loop"}}};
    config.update(extra);
    server->configure(config);
    port = sftp.openTunnel("vm-hostile-" + std::to_string(++tunnels));
  }

  std::string root() const { return remoteRoot.path().string(); }

  std::vector<RemoteFileEntry> listing() const {
    const auto entries = ops::sftpListDir("localhost", port, sftp.user(), root());
    return {entries->begin(), entries->end()};
  }

  std::optional<RemoteFileEntry> listed(const std::string& name) const {
    for (const auto& entry : listing()) {
      if (entry.name == name) return entry;
    }
    return std::nullopt;
  }

  static fixtures::HostileSftpServer* server;
  testing::SftpTestEnvironment sftp{server->sshd()};
  fixtures::TempDir remoteRoot{"torvane-remote"};
  fixtures::TempDir localDir{"torvane-local"};
  uint16_t port = 0;
  int tunnels = 0;
};

fixtures::HostileSftpServer* SftpHostileServerTest::server = nullptr;

// The first `count` bytes of a file the server grows: byte i is i % 251.
std::string growingFileBytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST_F(SftpHostileServerTest, NamesThatCannotBeAChildAreLeftOutAndSaid) {
  writeFile(remoteRoot / "plain.txt", "plain");

  const auto entries = listing();

  std::vector<std::string> names;
  std::vector<std::string> leftOut;
  for (const auto& entry : entries) {
    if (entry.leftOut) {
      leftOut.push_back(entry.name);
      EXPECT_EQ(entry.path, "") << "nothing can act on " << entry.name;
      EXPECT_FALSE(entry.isDir) << "a walk never descends into " << entry.name;
      continue;
    }
    names.push_back(entry.name);
    EXPECT_EQ(entry.path, root() + "/" + entry.name);
  }
  std::sort(names.begin(), names.end());
  std::sort(leftOut.begin(), leftOut.end());
  EXPECT_EQ(names, (std::vector<std::string>{"loop", "plain.txt"}));
  EXPECT_EQ(leftOut, (std::vector<std::string>{"../../escape.txt", "/", "/etc/passwd", "a/b"}));
}

TEST_F(SftpHostileServerTest, AnOddNameIsShownEscapedAndItsPathReachesTheServersFile) {
  const std::string longName = std::string(240, 'n') + ".txt";
  struct Case {
    std::string raw;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"caf\xE9.txt", "caf\\xE9.txt"},
      {"line\nbreak", "line\\x0Abreak"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9 ok.txt", "caf\xC3\xA9 ok.txt"},
      {longName, longName},
  };
  for (const auto& c : cases) writeFile(remoteRoot / c.raw, "content of " + c.shown);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto entry = listed(c.shown);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(text::isValidUtf8(entry->name));
    EXPECT_EQ(entry->path, root() + "/" + c.shown);

    const fs::path local = localDir / entry->name;
    ops::sftpDownload("localhost", port, sftp.user(), entry->path, local.string());
    EXPECT_EQ(readFile(local), "content of " + c.shown);
    ops::sftpUpload("localhost", port, sftp.user(), local.string(), entry->path);
    EXPECT_EQ(readFile(remoteRoot / c.raw), "content of " + c.shown);
    ops::sftpDelete("localhost", port, sftp.user(), entry->path, false);
    EXPECT_FALSE(fs::exists(remoteRoot / c.raw));
  }
  EXPECT_TRUE(partFilesIn(remoteRoot.path()).empty());
  EXPECT_TRUE(partFilesIn(localDir.path()).empty());
}

// A transfer's failure quotes the server's path as the listing shows it: no byte of the name
// stands in the text raw, so that a line break cannot forge a line nor cut off the reason.
TEST_F(SftpHostileServerTest, AFailureNamesTheServersPathEscapedAndSaysWhy) {
  configure({{"owner_modes", true}});
  for (const std::string raw :
       {"aa-noread-\u202Egnp\nforged.txt", "caf\xE9-noread", "esc\x1B[31m-noread"}) {
    SCOPED_TRACE(text::displayName(raw));
    writeFile(remoteRoot / raw, "secret");
    fs::permissions(remoteRoot / raw, fs::perms::none);
    const std::string shownPath = root() + "/" + text::displayName(raw);
    const std::string failure = failureOf([&] {
      ops::sftpDownload("localhost", port, sftp.user(), shownPath, (localDir / "x").string());
    });
    EXPECT_EQ(failure, "Cannot open " + shownPath + ": Permission denied");
    EXPECT_TRUE(text::isValidUtf8(failure));
  }
  // A local file that cannot be read, under a name that is not UTF-8.
  const std::string local = (localDir / "caf\xE9\nmissing.txt").string();
  const std::string failure = failureOf(
      [&] { ops::sftpUpload("localhost", port, sftp.user(), local, root() + "/up.txt"); });
  EXPECT_EQ(failure, "Cannot read " + localDir.path().string() +
                         "/caf\\xE9\\x0Amissing.txt: No such file or directory");
}

TEST_F(SftpHostileServerTest, ALinkToAFolderIsListedAsAFolder) {
  fs::create_directory(remoteRoot / "real");
  fs::create_directory_symlink(remoteRoot / "real", remoteRoot / "to-real");
  writeFile(remoteRoot / "file", "x");
  fs::create_symlink(remoteRoot / "file", remoteRoot / "to-file");

  EXPECT_TRUE(listed("to-real")->isDir);
  EXPECT_FALSE(listed("to-file")->isDir);
}

TEST_F(SftpHostileServerTest, TheStatsOfALinksListingAreInFlightTogetherAndAnsweredInAnyOrder) {
  // The server answers only once all 40 stats have come, the last one first.
  configure({{"held", {{"stat", 40}}}});
  fs::create_directory(remoteRoot / "real");
  writeFile(remoteRoot / "file", "x");
  std::map<std::string, bool> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "link-" + std::to_string(i);
    switch (i % 3) {
      case 0:
        fs::create_directory_symlink(remoteRoot / "real", remoteRoot / name);
        expected[name] = true;
        break;
      case 1:
        fs::create_symlink(remoteRoot / "file", remoteRoot / name);
        expected[name] = false;
        break;
      default:
        fs::create_symlink(remoteRoot / "missing", remoteRoot / name);
        expected[name] = false;
    }
  }

  std::map<std::string, bool> marked;
  for (const auto& entry : listing()) {
    if (entry.name.starts_with("link-")) marked[entry.name] = entry.isDir;
  }

  EXPECT_EQ(marked, expected);
}

TEST_F(SftpHostileServerTest, AFoldersListingsAndRemovalsAreInFlightTogetherAndAnsweredInAnyOrder) {
  // The server opens the three subfolders only once all three were asked for, and removes their
  // 30 files only once all 30 were asked for, each batch the last one first. One after another,
  // the first would wait for ever.
  configure({{"held", {{"opendir", 3}, {"remove", 30}}}, {"held_below", root() + "/tree"}});
  for (const char* folder : {"a", "b", "c"}) {
    fs::create_directories(remoteRoot / "tree" / folder);
    for (int i = 0; i < 10; ++i) {
      writeFile(remoteRoot / "tree" / folder / ("f-" + std::to_string(i)), "x");
    }
  }
  writeFile(remoteRoot / "tree-beside", "stays");

  ops::sftpDelete("localhost", port, sftp.user(), root() + "/tree", true);

  EXPECT_FALSE(fs::exists(remoteRoot / "tree"));
  EXPECT_EQ(readFile(remoteRoot / "tree-beside"), "stays");
}

TEST_F(SftpHostileServerTest, DeletingAFolderThatContainsItselfStops) {
  const std::string failure =
      failureOf([&] { ops::sftpDelete("localhost", port, sftp.user(), root() + "/loop", true); });

  EXPECT_NE(failure.find("contains itself"), std::string::npos) << failure;
}

TEST_F(SftpHostileServerTest, AServerThatStopsAnsweringFailsTheCall) {
  fs::create_directory(remoteRoot / "slow");
  const auto saved = sftpNoProgressLimit();
  setSftpNoProgressLimit(std::chrono::milliseconds(500));
  configure({{"stall_paths", {root() + "/slow"}}});

  auto listing = std::async(std::launch::async, [&] {
    return failureOf([&] { ops::sftpListDir("localhost", port, sftp.user(), root() + "/slow"); });
  });
  const bool ended = listing.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  setSftpNoProgressLimit(saved);

  ASSERT_TRUE(ended) << "the listing waited on the silent server without end";
  const std::string failure = listing.get();
  EXPECT_NE(failure.find("the connection stalled"), std::string::npos) << failure;
}

// Before each read it answers the server adds twice what was asked, so the reads never catch up
// while the file grows, and it grows by twice what a stream keeps in flight.
TEST_F(SftpHostileServerTest, AFileThatGrowsFasterThanItIsReadIsDownloadedToItsEnd) {
  constexpr size_t kStart = 4 << 20;
  constexpr size_t kGrown = kStart + (8 << 20);
  for (const uint8_t streams : {uint8_t{1}, uint8_t{4}}) {
    SCOPED_TRACE(std::to_string(streams) + " streams");
    const std::string source = root() + "/busy.log";
    writeFile(source, growingFileBytes(kStart));
    configure({{"grow_paths", {{source, {{"step", 128 << 10}, {"size", kGrown}}}}}});
    const fs::path target = localDir / "busy.log";
    writeFile(target, "the copy from yesterday");
    testing::ProgressRecorder progress;
    bool oldCopyKept = true;
    progress.onItem([&](const SftpProgress& item) {
      if (item.transferred < kGrown) oldCopyKept &= readFile(target) == "the copy from yesterday";
    });

    ops::sftpDownloadParallel("localhost", port, sftp.user(), source, target.string(), streams,
                              40 + streams, progress.sink());

    EXPECT_TRUE(oldCopyKept) << "the old copy stays until the new one is whole";
    const std::string copied = readFile(target);
    EXPECT_EQ(copied.size(), kGrown);
    EXPECT_TRUE(copied == growingFileBytes(kGrown)) << "the bytes differ";
    EXPECT_EQ(progress.items().back(), (SftpProgress{kGrown, kGrown}));
    EXPECT_TRUE(partFilesIn(localDir.path()).empty());
  }
}

TEST_F(SftpHostileServerTest, AnUploadOverAFileReplacesItInOneStepWhereTheServerCan) {
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "posix-rename offered" : "plain renames only");
    configure({{"posix_rename", offered}});
    writeFile(remoteRoot / "same.txt", "old");
    writeFile(localDir / "same.txt", "new");
    server->forgetRequests();

    ops::sftpUpload("localhost", port, sftp.user(), (localDir / "same.txt").string(),
                    root() + "/same.txt");

    EXPECT_EQ(readFile(remoteRoot / "same.txt"), "new");
    std::vector<std::string> moves;
    for (const auto& request : server->requests()) {
      const std::string op = request["op"];
      if (op == "rename" || op == "posix-rename") moves.push_back(op);
    }
    if (offered) {
      EXPECT_EQ(moves, std::vector<std::string>{"posix-rename"});
    } else {
      EXPECT_EQ(moves, (std::vector<std::string>{"rename", "rename", "rename"}))
          << "a first try, the old file aside, the new one in place";
    }
    EXPECT_TRUE(partFilesIn(remoteRoot.path()).empty());
  }
}

}  // namespace
}  // namespace torvane::native::sftp
