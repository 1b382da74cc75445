// Listing, creating and deleting on the VM, through a tunnel to the test sshd.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// A file that cannot be removed while this lives: immutable where this runs as root (who may
// remove any file from any folder), in a folder without write permission otherwise.
class Unremovable {
 public:
  explicit Unremovable(fs::path file) : file_(std::move(file)) {
    writeFile(file_, "stuck");
    if (::geteuid() == 0) {
      held_ = setImmutable(true);
    } else {
      fs::permissions(file_.parent_path(), fs::perms::owner_write | fs::perms::group_write,
                      fs::perm_options::remove);
      held_ = true;
    }
  }
  ~Unremovable() {
    if (!held_) return;
    if (::geteuid() == 0) {
      setImmutable(false);
    } else {
      fs::permissions(file_.parent_path(), fs::perms::owner_write, fs::perm_options::add);
    }
  }
  Unremovable(const Unremovable&) = delete;
  Unremovable& operator=(const Unremovable&) = delete;
  bool held() const { return held_; }

 private:
  bool setImmutable(bool on) const {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  fs::path file_;
  bool held_ = false;
};

class SftpDirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sshd = new fixtures::SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  void SetUp() override { port = sftp.openTunnel("vm-files"); }

  std::string remote(const std::string& relative) const { return (remoteRoot / relative).string(); }

  static fixtures::SshdServer* sshd;
  testing::SftpTestEnvironment sftp{*sshd};
  fixtures::TempDir remoteRoot{"torvane-remote"};
  uint16_t port = 0;
};

fixtures::SshdServer* SftpDirectoryTest::sshd = nullptr;

TEST_F(SftpDirectoryTest, ListsEntriesWithoutTheDotEntriesDirectoriesFirst) {
  writeFile(remoteRoot / "b.txt", "hello");
  fs::create_directory(remoteRoot / "sub");
  fs::create_directory_symlink(remoteRoot / "sub", remoteRoot / "a-link");
  fs::create_symlink(remoteRoot / "missing", remoteRoot / "broken-link");

  const auto entries = ops::sftpListDir("localhost", port, sftp.user(), remoteRoot.path().string());

  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[0].name, "a-link");
  EXPECT_TRUE((*entries)[0].isDir) << "a link to a folder opens as the folder";
  EXPECT_EQ((*entries)[1].name, "sub");
  EXPECT_TRUE((*entries)[1].isDir);
  EXPECT_EQ((*entries)[1].path, remote("sub"));
  EXPECT_EQ((*entries)[2].name, "b.txt");
  EXPECT_EQ((*entries)[2].size, 5u);
  EXPECT_FALSE((*entries)[2].isDir);
  EXPECT_EQ((*entries)[3].name, "broken-link");
  EXPECT_FALSE((*entries)[3].isDir);
}

TEST_F(SftpDirectoryTest, EachLinkOfALargeListingIsMarkedByWhatItLeadsTo) {
  fs::create_directory(remoteRoot / "folder");
  writeFile(remoteRoot / "file", "x");
  struct Kind {
    std::string name;
    std::string target;  // relative ones from the listed folder; {name}: the link's own name
    bool leadsToFolder;
  };
  const std::vector<Kind> kinds{
      {"to-folder", remote("folder"), true},
      {"relative-to-folder", "folder", true},
      {"to-file", "file", false},
      {"to-a-link-to-a-folder", "0000-to-folder", true},
      {"to-a-link-to-a-file", "0002-to-file", false},
      {"dangling", "missing", false},
      {"to-itself", "{name}", false},
      {"in-a-loop", "{name}-back", false},  // which leads back to it
  };
  // More links than are asked about at once, between plain entries.
  std::map<std::string, bool> expected{{"folder", true}, {"file", false}};
  for (size_t i = 0; i < 1500; ++i) {
    const Kind& kind = kinds[i % kinds.size()];
    char number[8];
    std::snprintf(number, sizeof number, "%04zu", i);
    const std::string name = std::string(number) + "-" + kind.name;
    std::string target = kind.target;
    if (target.starts_with("{name}")) target.replace(0, 6, name);
    fs::create_symlink(target, remoteRoot / name);
    expected[name] = kind.leadsToFolder;
    if (kind.name == "in-a-loop") {
      fs::create_symlink(name, remoteRoot / target);
      expected[target] = false;
    }
    if (i % 100 == 0) {
      fs::create_directory(remoteRoot / (name + "-plain-folder"));
      expected[name + "-plain-folder"] = true;
      writeFile(remoteRoot / (name + "-plain-file"), "y");
      expected[name + "-plain-file"] = false;
    }
  }

  const auto entries = ops::sftpListDir("localhost", port, sftp.user(), remoteRoot.path().string());

  std::map<std::string, bool> listed;
  for (const auto& entry : *entries) listed[entry.name] = entry.isDir;
  std::vector<std::string> wrong;
  for (const auto& [name, isDir] : expected) {
    const auto it = listed.find(name);
    if (it == listed.end()) {
      wrong.push_back(name + " is not listed");
    } else if (it->second != isDir) {
      wrong.push_back(name + (it->second ? " is marked a folder" : " is not marked a folder"));
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(listed.size(), expected.size());
}

TEST_F(SftpDirectoryTest, OurUnfinishedUploadsAreNotListedButEverythingElseIs) {
  const std::vector<std::pair<std::string, bool>> files{
      {".report.pdf.torvane-0123456789abcdef", false},     // a part file of ours
      {".x.torvane-fedcba9876543210", false},              // a part file of ours
      {".report.pdf.torvane-old-0123456789abcdef", true},  // a replaced file moved aside
      {".report.pdf.torvane-0123456789ABCDEF", true},      // not our pattern
      {"report.pdf.torvane-0123456789abcdef", true},       // not hidden: not ours
      {".report.pdf.torvane-0123456789abcde", true},       // one digit short
      {"report.pdf", true},
  };
  for (const auto& [name, listed] : files) writeFile(remoteRoot / name, "content");
  fs::create_directory(remoteRoot / ".dir.torvane-0123456789abcdef");

  const auto entries = ops::sftpListDir("localhost", port, sftp.user(), remoteRoot.path().string());

  std::set<std::string> names;
  for (const auto& entry : *entries) names.insert(entry.name);
  for (const auto& [name, listed] : files) EXPECT_EQ(names.contains(name), listed) << name;
  EXPECT_TRUE(names.contains(".dir.torvane-0123456789abcdef")) << "a folder is none of ours";
}

TEST_F(SftpDirectoryTest, AnEmptyDirectoryListsNothing) {
  EXPECT_TRUE(
      ops::sftpListDir("localhost", port, sftp.user(), remoteRoot.path().string())->empty());
}

TEST_F(SftpDirectoryTest, ListingAMissingDirectoryFails) {
  EXPECT_THROW(ops::sftpListDir("localhost", port, sftp.user(), remote("missing")),
               core::NativeErrorException);
}

TEST_F(SftpDirectoryTest, MkdirCreatesOneDirectory) {
  ops::sftpMkdir("localhost", port, sftp.user(), remote("made"));

  EXPECT_TRUE(fs::is_directory(remoteRoot / "made"));
  EXPECT_THROW(ops::sftpMkdir("localhost", port, sftp.user(), remote("made")),
               core::NativeErrorException);
  EXPECT_THROW(ops::sftpMkdir("localhost", port, sftp.user(), remote("no/parent")),
               core::NativeErrorException);
}

TEST_F(SftpDirectoryTest, DeletingADirectoryRemovesItsTreeButNeverFollowsLinks) {
  fixtures::TempDir outside("torvane-outside");
  writeFile(outside / "keep.txt", "precious");
  fs::create_directories(remoteRoot / "victim/inner");
  writeFile(remoteRoot / "victim/f1", "1");
  writeFile(remoteRoot / "victim/inner/f2", "2");
  fs::create_directory_symlink(outside.path(), remoteRoot / "victim/inner/link-out");

  ops::sftpDelete("localhost", port, sftp.user(), remote("victim"), true);

  EXPECT_FALSE(fs::exists(remoteRoot / "victim"));
  EXPECT_EQ(testing::readFile(outside / "keep.txt"), "precious");
}

TEST_F(SftpDirectoryTest, DeletingAWideTreeRemovesAllOfItAndNothingBesideIt) {
  fixtures::TempDir outside("torvane-outside");
  writeFile(outside / "keep.txt", "precious");
  fs::create_directory(outside / "kept-folder");
  writeFile(outside / "kept-folder/inner.txt", "inner");
  for (const char* folder : {"victim", "victim/a", "victim/a/deep", "victim/b", "victim/c"}) {
    fs::create_directories(remoteRoot / folder);
    for (int i = 0; i < 60; ++i)
      writeFile(remoteRoot / folder / ("file-" + std::to_string(i)), "x");
  }
  fs::create_directories(remoteRoot / "victim/empty/emptier");
  fs::create_directory_symlink(outside / "kept-folder", remoteRoot / "victim/a/to-folder");
  fs::create_symlink(outside / "keep.txt", remoteRoot / "victim/b/to-file");
  fs::create_symlink(outside / "missing", remoteRoot / "victim/c/dangling");
  fs::create_directory_symlink(remoteRoot / "victim", remoteRoot / "victim/a/deep/to-top");
  writeFile(remoteRoot / "victim-2", "a neighbour with a like name");

  ops::sftpDelete("localhost", port, sftp.user(), remote("victim"), true);

  EXPECT_FALSE(fs::exists(fs::symlink_status(remoteRoot / "victim")));
  EXPECT_EQ(testing::readFile(remoteRoot / "victim-2"), "a neighbour with a like name");
  EXPECT_EQ(testing::readFile(outside / "keep.txt"), "precious");
  EXPECT_EQ(testing::readFile(outside / "kept-folder/inner.txt"), "inner");
}

TEST_F(SftpDirectoryTest, AnEntryThatCannotBeRemovedIsNamedAndStaysWithTheFoldersAboveIt) {
  fs::create_directories(remoteRoot / "victim/locked");
  fs::create_directories(remoteRoot / "victim/open");
  for (int i = 0; i < 40; ++i) {
    writeFile(remoteRoot / "victim/open" / ("file-" + std::to_string(i)), "x");
    writeFile(remoteRoot / "victim/locked" / ("file-" + std::to_string(i)), "x");
  }
  const Unremovable stuck(remoteRoot / "victim/locked/stuck");
  if (!stuck.held()) GTEST_SKIP() << "no way here to make a file that cannot be removed";

  try {
    ops::sftpDelete("localhost", port, sftp.user(), remote("victim"), true);
    ADD_FAILURE() << "the deletion reported no failure";
  } catch (const core::NativeErrorException& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot delete " + remote("victim/locked/stuck") + ": "),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(fs::exists(remoteRoot / "victim/locked/stuck"));
  const auto left = ops::sftpListDir("localhost", port, sftp.user(), remote("victim"));
  EXPECT_TRUE(std::any_of(left->begin(), left->end(),
                          [](const RemoteFileEntry& entry) { return entry.name == "locked"; }));
}

TEST_F(SftpDirectoryTest, ADeletionThatCouldReachAnotherFolderIsRefused) {
  fs::create_directories(remoteRoot / "victim/inner");
  writeFile(remoteRoot / "victim/inner/f", "kept");
  for (const std::string& path :
       {remote("victim/inner/.."), remote("victim/./inner"), remote("victim/inner/../inner"),
        remote("victim/inner/."), std::string("/.."), std::string("/"), std::string("//"),
        std::string("/./"), remote("victim") + "/\\x2E\\x2E"}) {
    SCOPED_TRACE(path);
    try {
      ops::sftpDelete("localhost", port, sftp.user(), path, true);
      ADD_FAILURE() << "the deletion was made";
    } catch (const core::NativeErrorException& e) {
      EXPECT_NE(std::string(e.what()).find("Refusing to delete"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(testing::readFile(remoteRoot / "victim/inner/f"), "kept");
}

TEST_F(SftpDirectoryTest, DeletingAFileRemovesOnlyIt) {
  writeFile(remoteRoot / "gone.txt", "x");
  writeFile(remoteRoot / "stays.txt", "y");

  ops::sftpDelete("localhost", port, sftp.user(), remote("gone.txt"), false);

  EXPECT_FALSE(fs::exists(remoteRoot / "gone.txt"));
  EXPECT_TRUE(fs::exists(remoteRoot / "stays.txt"));
}

TEST_F(SftpDirectoryTest, ADirectoryIsNotDeletedAsAFile) {
  fs::create_directory(remoteRoot / "dir");

  EXPECT_THROW(ops::sftpDelete("localhost", port, sftp.user(), remote("dir"), false),
               core::NativeErrorException);
  EXPECT_TRUE(fs::exists(remoteRoot / "dir"));
}

TEST_F(SftpDirectoryTest, OnlyThisApplicationsTunnelsAreUsed) {
  EXPECT_THROW(ops::sftpListDir("example.com", port, sftp.user(), "/"), core::NativeErrorException);
  EXPECT_THROW(ops::sftpListDir("localhost", sshd->port(), sftp.user(), "/"),
               core::NativeErrorException);
  EXPECT_THROW(ops::sftpListDir("localhost", port, "-oProxyCommand=x", "/"),
               core::NativeErrorException);
  EXPECT_THROW(ops::sftpListDir("localhost", port, sftp.user(), "relative/path"),
               core::NativeErrorException);
}

}  // namespace
}  // namespace torvane::native::sftp
