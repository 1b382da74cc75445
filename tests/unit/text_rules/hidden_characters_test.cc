// The one rule of hidden characters, range by range: its first and last character are hidden, the
// characters just outside it are not.
#include "platform/text/hidden_characters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace torvane::text {
namespace {

// One inclusive range of code points expected to be hidden, with a description used when a case is
// printed.
struct HiddenRange {
  const char* what;
  char32_t first;
  char32_t last;
};

// Lets GoogleTest print a parameter by its description instead of its raw bytes.
void PrintTo(const HiddenRange& range, std::ostream* out) {
  *out << range.what;
}

// Formats a code point as U+ and at least four uppercase hex digits, e.g. 0xAD gives "U+00AD" and
// 0x1D173 gives "U+1D173".
std::string codePoint(char32_t c) {
  // 16 bytes hold "U+", up to eight hex digits and the terminator.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

class HiddenCharactersTest : public ::testing::TestWithParam<HiddenRange> {};

TEST_P(HiddenCharactersTest, HidesTheRangeAndNothingJustOutsideIt) {
  const HiddenRange& range = GetParam();
  EXPECT_TRUE(isHiddenCharacter(range.first)) << codePoint(range.first);
  EXPECT_TRUE(isHiddenCharacter(range.last)) << codePoint(range.last);
  // The C0 range begins at zero, and char32_t is unsigned, so zero minus one would wrap instead of
  // naming a character below it.
  if (range.first > 0) {
    EXPECT_FALSE(isHiddenCharacter(range.first - 1)) << codePoint(range.first - 1);
  }
  // No range ends at the top of the code space, so last + 1 is a real neighbour, e.g. 0xE0080
  // after the tags.
  EXPECT_FALSE(isHiddenCharacter(range.last + 1)) << codePoint(range.last + 1);
}

// Test names are range0, range1 and so on by index, since the descriptions contain spaces that
// GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Ranges, HiddenCharactersTest,
    ::testing::Values(
        HiddenRange{"C0 controls", 0x0000, 0x001F},
        HiddenRange{"DEL and the C1 controls", 0x007F, 0x009F},
        HiddenRange{"soft hyphen", 0x00AD, 0x00AD},
        HiddenRange{"combining grapheme joiner", 0x034F, 0x034F},
        HiddenRange{"Arabic letter mark", 0x061C, 0x061C},
        HiddenRange{"Hangul fillers", 0x115F, 0x1160},
        HiddenRange{"Khmer inherent vowels", 0x17B4, 0x17B5},
        HiddenRange{"Mongolian variation selectors and vowel separator", 0x180B, 0x180F},
        HiddenRange{"zero-width characters and direction marks", 0x200B, 0x200F},
        HiddenRange{"line and paragraph separators, embeddings and overrides", 0x2028, 0x202E},
        HiddenRange{"word joiner and invisible operators", 0x2060, 0x2064},
        HiddenRange{"isolates and deprecated format characters", 0x2066, 0x206F},
        HiddenRange{"Hangul filler", 0x3164, 0x3164},
        HiddenRange{"zero-width no-break space", 0xFEFF, 0xFEFF},
        HiddenRange{"halfwidth Hangul filler", 0xFFA0, 0xFFA0},
        HiddenRange{"interlinear annotation", 0xFFF9, 0xFFFB},
        HiddenRange{"musical format characters", 0x1D173, 0x1D17A},
        HiddenRange{"tags", 0xE0000, 0xE007F}),
    [](const auto& info) { return "range" + std::to_string(info.index); });

}  // namespace
}  // namespace torvane::text
