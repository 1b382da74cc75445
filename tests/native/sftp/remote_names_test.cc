// How server names are shown and mapped back, which ones a listing keeps, and the part file names.
#include <gtest/gtest.h>

#include "native/src/sftp/part_files.h"
#include "native/src/sftp/remote_names.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

using text::displayableText;
using text::displayName;
using text::isValidUtf8;

TEST(RemoteNamesTest, OddNamesAreShownEscapedAndPlainOnesAsTheyAre) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain.txt", "plain.txt"},
      {"caf\xC3\xA9 \xE2\x82\xAC.txt", "caf\xC3\xA9 \xE2\x82\xAC.txt"},
      {"caf\xE9.txt", "caf\\xE9.txt"},
      {"line\nbreak\r", "line\\x0Abreak\\x0D"},
      {"tab\there\x7F", "tab\\x09here\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"c1 \xC2\x85 control", "c1 \\xC2\\x85 control"},
      {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
      {"looks escaped \\xE9", "looks escaped \\\\xE9"},
  };
  for (const auto& [raw, shown] : cases) {
    EXPECT_EQ(displayName(raw), shown);
    EXPECT_TRUE(isValidUtf8(displayName(raw))) << shown;
    EXPECT_EQ(rawRemotePath(shown), raw) << shown;
  }
}

TEST(RemoteNamesTest, PathsTheApplicationMadeReachTheNamesTheySay) {
  EXPECT_EQ(rawRemotePath("/home/jane/report.txt"), "/home/jane/report.txt");
  EXPECT_EQ(rawRemotePath("/home/jane/caf\\xE9/new.txt"), "/home/jane/caf\xE9/new.txt");
  // A backslash that starts no escape stays.
  EXPECT_EQ(rawRemotePath("/a\\b/c\\x4"), "/a\\b/c\\x4");
}

TEST(RemoteNamesTest, ErrorTextsBecomeValidUtf8) {
  EXPECT_EQ(displayableText("Cannot read /d/caf\xE9: No such file"),
            "Cannot read /d/caf\\xE9: No such file");
  EXPECT_EQ(displayableText("two\nlines stay"), "two\nlines stay");
}

TEST(RemoteNamesTest, OnlyNamesThatCanBeAChildAreAccepted) {
  for (const std::string& name : std::vector<std::string>{
           "", ".", "..", "../../escape.txt", "/etc/passwd", "a/b", std::string("nul\0byte", 8)}) {
    EXPECT_FALSE(acceptableRemoteName(name)) << name;
  }
  for (const std::string name : {"...", ".hidden", "..x", "line\nbreak", "caf\xE9"}) {
    EXPECT_TRUE(acceptableRemoteName(name)) << name;
  }
}

TEST(PartFileNamesTest, StayWithinTheLongestFileNameAndAreRecognised) {
  for (const size_t length : {1u, 200u, 229u, 230u, 255u}) {
    const std::string name(length, 'n');
    const std::string part = partFileName("/d", name);
    const std::string file = part.substr(3);
    EXPECT_EQ(part.substr(0, 3), "/d/");
    EXPECT_LE(file.size(), 255u) << length;
    EXPECT_TRUE(isPartFileName(file)) << file;
  }
  // Cut between characters, not inside one.
  const std::string accented = std::string(228, 'n') + "\xC3\xA9\xC3\xA9";
  EXPECT_TRUE(isValidUtf8(partFileName("/d", accented)));
}

TEST(PartFileNamesTest, OthersNamesAreNotTakenForOurs) {
  for (const std::string name : {"report.txt", ".report.txt", "report.txt.torvane-0123456789abcdef",
                                 ".r.torvane-0123456789ABCDEF", ".r.torvane-notours",
                                 ".r.torvane-old-0123456789abcdef", ".r.torvane-0123456789abcde"}) {
    EXPECT_FALSE(isPartFileName(name)) << name;
  }
  EXPECT_TRUE(isPartFileName(".r.torvane-0123456789abcdef"));
}

}  // namespace
}  // namespace torvane::native::sftp
