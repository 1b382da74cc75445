// The local pane's listing and what a dragged local entry transfers.
#include "app/src/features/sftp/transfers/local_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;
using torvane::testing::awaitFuture;

// Collects just the names in listing order, so whole orders can be compared.
std::vector<std::string> namesOf(const std::vector<LocalEntry>& entries) {
  std::vector<std::string> names;
  for (const LocalEntry& entry : entries) names.push_back(entry.name);
  return names;
}

class LocalEntriesTest : public ::testing::Test {
 protected:
  // awaitFuture waits until listLocalDir's future settles. value() then returns the entries or
  // raises its failure, which AFolderThatCannotBeListedFails expects as async::Failure.
  std::vector<LocalEntry> list(const fs::path& folder) {
    return awaitFuture(listLocalDir(folder.string())).value();
  }
  std::vector<SourceFile> expand(const LocalEntry& entry) {
    return awaitFuture(expandLocalEntry(entry)).value();
  }
  // A missing name is recorded as a test failure and an empty entry is returned, so the test
  // carries on instead of stopping.
  LocalEntry entryNamed(const std::vector<LocalEntry>& entries, const std::string& name) {
    for (const LocalEntry& entry : entries) {
      if (entry.name == name) return entry;
    }
    ADD_FAILURE() << "no " << name;
    return {};
  }

  fixtures::TempDir dir_{"torvane-local"};
};

// A, c and link-to-c come before the files even though a.txt would sort before c by name. A
// folder's size reads 0, and its path is the full local path.
TEST_F(LocalEntriesTest, FoldersFirstThenByLowerCasedName) {
  fixtures::writeFile(dir_ / "b.txt", "bb");
  fs::create_directory(dir_ / "A");
  fixtures::writeFile(dir_ / "a.txt", "a");
  fs::create_directory(dir_ / "c");
  fs::create_directory_symlink(dir_ / "c", dir_ / "link-to-c");
  const std::vector<LocalEntry> entries = list(dir_.path());
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"A", "c", "link-to-c", "a.txt", "b.txt"}));
  EXPECT_TRUE(entryNamed(entries, "link-to-c").isDir) << "a link to a folder counts as one";
  EXPECT_EQ(entryNamed(entries, "b.txt").size, 2);
  EXPECT_EQ(entryNamed(entries, "A").size, 0);
  EXPECT_EQ(entryNamed(entries, "A").path, (dir_ / "A").string());
}

// A link to nothing still lists, under its own name, as a non-folder.
TEST_F(LocalEntriesTest, ADanglingLinkDoesNotHideTheFolder) {
  fixtures::writeFile(dir_ / "real", "x");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  const std::vector<LocalEntry> entries = list(dir_.path());
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"dangling", "real"}));
  EXPECT_FALSE(entryNamed(entries, "dangling").isDir);
}

TEST_F(LocalEntriesTest, AFolderThatCannotBeListedFails) {
  EXPECT_THROW(list(dir_ / "missing"), async::Failure);
}

// link.bin is kept with the 8 bytes of the file it points to. folder-link, dangling, pipe and the
// empty folder give nothing.
TEST_F(LocalEntriesTest, AFolderGivesItsRegularFilesRelativeToItsParent) {
  fs::create_directories(dir_ / "docs/sub");
  fs::create_directories(dir_ / "docs/empty");
  fixtures::writeFile(dir_ / "docs/x.txt", "xxx");
  fixtures::writeFile(dir_ / "docs/sub/y.txt", "yy");
  fixtures::writeFile(dir_ / "outside.bin", "12345678");
  fs::create_symlink(dir_ / "outside.bin", dir_ / "docs/link.bin");
  fs::create_directory_symlink(dir_ / "docs/sub", dir_ / "docs/folder-link");
  fs::create_symlink(dir_ / "nowhere", dir_ / "docs/dangling");
  ASSERT_EQ(mkfifo((dir_ / "docs/pipe").c_str(), 0600), 0);

  std::vector<SourceFile> files = expand(entryNamed(list(dir_.path()), "docs"));
  // The files are sorted by relative path, so the check does not depend on the order of the walk.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) {
    return a.relativePath < b.relativePath;
  });
  // A pipe would never end and a link to a folder is no file: neither is sent.
  EXPECT_EQ(files, (std::vector<SourceFile>{
                       {(dir_ / "docs/link.bin").string(), "docs/link.bin", 8},
                       {(dir_ / "docs/sub/y.txt").string(), "docs/sub/y.txt", 2},
                       {(dir_ / "docs/x.txt").string(), "docs/x.txt", 3},
                   }));
}

TEST_F(LocalEntriesTest, AFileIsItselfAndAPipeIsNothing) {
  fixtures::writeFile(dir_ / "notes.txt", "abc");
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const std::vector<LocalEntry> entries = list(dir_.path());
  // A single file yields itself, with its bare name as the relative path.
  EXPECT_EQ(expand(entryNamed(entries, "notes.txt")),
            (std::vector<SourceFile>{{(dir_ / "notes.txt").string(), "notes.txt", 3}}));
  EXPECT_TRUE(expand(entryNamed(entries, "pipe")).empty());
}

}  // namespace
}  // namespace torvane::app::features::sftp
