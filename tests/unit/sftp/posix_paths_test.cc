// Path rules on texts: joins, parents, containment and the relative paths a drop may use.
#include "app/src/features/sftp/transfers/posix_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::app::features::sftp {
namespace {

// posixJoin does not double a trailing slash, and posixParent ignores one; the root is its own
// parent. lastSegment takes the text after the last slash, so a trailing slash gives an empty
// segment.
TEST(PosixPathsTest, JoinsAndParents) {
  EXPECT_EQ(posixJoin("/home/u", "a.txt"), "/home/u/a.txt");
  EXPECT_EQ(posixJoin("/home/u/", "a.txt"), "/home/u/a.txt");
  EXPECT_EQ(posixJoin("/", "a"), "/a");
  EXPECT_EQ(posixJoin("/home/u", ""), "/home/u") << "an empty name gives the folder itself";
  EXPECT_EQ(posixParent("/home/u"), "/home");
  EXPECT_EQ(posixParent("/home/u/"), "/home");
  EXPECT_EQ(posixParent("/x"), "/");
  EXPECT_EQ(posixParent("/"), "/");
  EXPECT_EQ(lastSegment("/var/log/syslog"), "syslog");
  EXPECT_EQ(lastSegment("/var/log/"), "");
  EXPECT_EQ(lastSegment("plain"), "plain");
}

// relative holds what relativeTo should give, and nullopt marks a path that is not below the
// folder.
struct ContainmentCase {
  const char* path;
  const char* folder;
  std::optional<std::string> relative;
};

TEST(PosixPathsTest, RelativeOnlyForWhatLiesInside) {
  // Paths are normalised before comparing, so "//" and "./" fall away and ".." can lead out. The
  // folder itself is not inside itself, and "/home/users" is not below "/home/u" because only
  // whole segments count.
  const std::vector<ContainmentCase> cases = {
      {"/home/u/folder/a/b.txt", "/home/u", "folder/a/b.txt"},
      {"/home/u//folder/./b", "/home/u/", "folder/b"},
      {"/a", "/", "a"},
      {"/home/u", "/home/u", std::nullopt},
      {"/home/u/..", "/home/u", std::nullopt},
      {"/home/u/../v/x", "/home/u", std::nullopt},
      {"/home/users/x", "/home/u", std::nullopt},
      {"/etc/passwd", "/home/u", std::nullopt},
  };
  for (const ContainmentCase& c : cases) {
    EXPECT_EQ(relativeTo(c.path, c.folder), c.relative) << c.path << " in " << c.folder;
    EXPECT_EQ(liesInside(c.path, c.folder), c.relative.has_value()) << c.path;
  }
}

TEST(PosixPathsTest, ContainedRelativePathsStayBelowWhereTheyAreJoined) {
  for (const char* good :
       {"a", "d/a.txt", "d/x/y/b.txt", "name with spaces", "caf\\xE9.txt", "..hidden", "a..b"}) {
    EXPECT_TRUE(isContainedRelativePath(good)) << good;
  }
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "..", "../x", "d/../../x", "d/./x", "d//x", "d/",
                                std::string("a\0b", 3)}) {
    EXPECT_FALSE(isContainedRelativePath(bad)) << bad;
  }
}

TEST(PosixPathsTest, PlainFileNames) {
  EXPECT_TRUE(isPlainFileName("notes.txt"));
  EXPECT_TRUE(isPlainFileName(".bashrc"));
  for (const char* bad : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

TEST(PosixPathsTest, Normalises) {
  EXPECT_EQ(normalizedPath("/a//b/./c/../d/"), "/a/b/d");
  EXPECT_EQ(normalizedPath("/.."), "/");
  // A relative path keeps a ".." it cannot resolve, while "/.." stops at the root.
  EXPECT_EQ(normalizedPath("a/../.."), "..");
}

}  // namespace
}  // namespace torvane::app::features::sftp
