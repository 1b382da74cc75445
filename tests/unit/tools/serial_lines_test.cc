// The serial console's lines: how the output is split, which lines a filter keeps and which
// characters its highlight covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/features/diagnostics_panel/serial_lines.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

std::vector<std::string> textsOf(const std::vector<SerialLines::Shown>& shown) {
  std::vector<std::string> texts;
  for (const SerialLines::Shown& line : shown) texts.emplace_back(line.text);
  return texts;
}

// The marked part of each shown line.
std::vector<std::string> marksOf(const std::vector<SerialLines::Shown>& shown) {
  std::vector<std::string> marks;
  for (const SerialLines::Shown& line : shown) {
    marks.emplace_back(line.text.substr(line.matchBegin, line.matchEnd - line.matchBegin));
  }
  return marks;
}

TEST(SerialLinesTest, SplitsAtEveryLineBreak) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {""}},
      {"boot", {"boot"}},
      {"a\nb\n", {"a", "b", ""}},
      {"a\r\nb", {"a\r", "b"}},
      {"\n\n", {"", "", ""}},
  };
  for (const auto& [contents, lines] : cases) {
    const SerialLines split(contents);
    EXPECT_EQ(split.size(), lines.size()) << contents;
    EXPECT_EQ(textsOf(split.filtered("")), lines) << contents;
    for (const std::string& mark : marksOf(split.filtered(""))) EXPECT_EQ(mark, "");
  }
}

TEST(SerialLinesTest, KeepsLinesThatHoldTheFilterInAnyCaseAndMarksTheFirstMatch) {
  const SerialLines lines("Booting kernel\nsshd: READY\nnothing here\nready, Ready, READY\n");
  const auto shown = lines.filtered("ready");
  EXPECT_EQ(textsOf(shown), (std::vector<std::string>{"sshd: READY", "ready, Ready, READY"}));
  EXPECT_EQ(marksOf(shown), (std::vector<std::string>{"READY", "ready"}));
  EXPECT_EQ(shown[1].matchBegin, 0u);
  EXPECT_EQ(textsOf(lines.filtered("REA")), textsOf(lines.filtered("rea")));
  EXPECT_TRUE(lines.filtered("absent").empty());
}

TEST(SerialLinesTest, HighlightCoversTheOriginalCharactersWhenLowerCasingChangesLengths) {
  // The Kelvin sign (3 bytes) lower-cases to "k" (1 byte), "Ⱥ" (2 bytes) to "ⱥ" (3 bytes), and
  // "İ" (2 bytes) to "i" with a combining dot (3 bytes): the match lies after them all.
  const std::string contents = "\u212A\u023A\u0130 error: disk FULL";
  const SerialLines lines(contents);
  const auto shown = lines.filtered("full");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(marksOf(shown), std::vector<std::string>{"FULL"});

  const auto kelvin = lines.filtered("k\u2c65");
  ASSERT_EQ(kelvin.size(), 1u);
  EXPECT_EQ(marksOf(kelvin), std::vector<std::string>{"\u212A\u023A"});

  // A filter that ends inside one character's lower-case form marks the whole character.
  const auto dotted = lines.filtered("\u2c65i");
  ASSERT_EQ(dotted.size(), 1u);
  EXPECT_EQ(marksOf(dotted), std::vector<std::string>{"\u023A\u0130"});
}

TEST(SerialLinesTest, BrokenBytesAreKeptAndNeverBreakTheFilter) {
  const SerialLines lines(std::string("bad \xff\xfe byte OK\nfine"));
  EXPECT_EQ(marksOf(lines.filtered("ok")), std::vector<std::string>{"OK"});
  EXPECT_EQ(textsOf(lines.filtered("\xff")).size(), 1u);
}

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
