// The browser's search marks the matched characters of the name as written, whatever lower-casing
// does to the length of the text.
#include "app/src/features/sftp/browser/search_match.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::app::features::sftp {
namespace {

// Marked runs in brackets: "re[port].txt".
std::string bracketed(const std::string& name, const std::string& query) {
  std::string text;
  for (const MarkedRun& run : markMatches(name, query)) {
    text += run.marked ? "[" + run.text + "]" : run.text;
  }
  return text;
}

TEST(SearchMatchTest, MarksEveryMatchWithoutOverlaps) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"report.txt", "", "report.txt"},
      {"report.txt", "PORT", "re[port].txt"},
      {"aaaa", "aa", "[aa][aa]"},
      {"Readme.MD", "md", "Readme.[MD]"},
      {"İstanbul.txt", "istanbul", "[İstanbul].txt"},
      {"İİ", "i", "[İ][İ]"},
      {"KELVIN", "k", "[K]ELVIN"},
      {"ÉCOLE école", "éc", "[ÉC]OLE [éc]ole"},
      {"nothing", "zzz", "nothing"},
      {"caf\xE9.txt", "\xE9", "caf[\xE9].txt"},
  };
  for (const auto& [name, query, expected] : cases) {
    EXPECT_EQ(bracketed(name, query), expected) << name << " / " << query;
  }
}

TEST(SearchMatchTest, NeverCutsACharacter) {
  // A search text that is only a continuation byte matches inside "é": the whole character is
  // marked, never half of it.
  const std::vector<MarkedRun> runs = markMatches("é", "\xA9");
  std::string joined;
  for (const MarkedRun& run : runs) joined += run.text;
  EXPECT_EQ(joined, "é");
  for (const MarkedRun& run : runs) {
    EXPECT_TRUE(g_utf8_validate(run.text.data(), static_cast<gssize>(run.text.size()), nullptr));
  }
}

}  // namespace
}  // namespace torvane::app::features::sftp
