// The numbered backgrounds of a terminal's output made direct colours, and nothing else changed:
// not the texts' colours, not extended colours' own numbers, not other control sequences, and
// not a sequence that arrives in two reads.
#include "app/src/features/workspace/terminal/sgr_backgrounds.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane::app::features::workspace {
namespace {

// Background n is 0xFF0000nn, so that 48;2;0;0;n names it.
SgrBackgrounds numbered() {
  // The palette is given as a callable returning 16 colours. Each has alpha FF and its own index
  // as the low byte, so palette entry 2 is written 48;2;0;0;2.
  return SgrBackgrounds([] {
    std::array<std::uint32_t, 16> colours{};
    for (std::uint32_t n = 0; n < colours.size(); ++n) colours[n] = 0xFF000000 | n;
    return colours;
  });
}

// One stream sample: its label, the bytes read from the terminal, and the bytes the rewriter must
// pass on.
struct Case {
  const char* label;
  const char* output;
  const char* fed;
};

TEST(SgrBackgrounds, MakesNumberedBackgroundsDirectAndLeavesEverythingElse) {
  // Worked mappings: 42 is background 2, 41 is 1, 43 is 3 and 40 is 0. Bright 100 and 107 are
  // entries 8 and 15. 48;5;n for n up to 15 is entry n, and the colon form comes out with
  // semicolons. 48;5;42 is beyond the 16 and is left alone, as is 49, the default background.
  const Case cases[] = {
      {"text without sequences", "plain text\r\n", "plain text\r\n"},
      {"sticky other-writable folder", "\x1b[30;42mtmp\x1b[0m", "\x1b[30;48;2;0;0;2mtmp\x1b[0m"},
      {"other-writable folder", "\x1b[34;42mpub", "\x1b[34;48;2;0;0;2mpub"},
      {"set-user-id file", "\x1b[37;41msu", "\x1b[37;48;2;0;0;1msu"},
      {"set-group-id file", "\x1b[30;43msg", "\x1b[30;48;2;0;0;3msg"},
      {"pipe, background first", "\x1b[40;33mfifo", "\x1b[48;2;0;0;0;33mfifo"},
      {"bright backgrounds", "\x1b[100m\x1b[107m", "\x1b[48;2;0;0;8m\x1b[48;2;0;0;15m"},
      {"256-colour form of the 16", "\x1b[48;5;4m\x1b[48;5;12m",
       "\x1b[48;2;0;0;4m\x1b[48;2;0;0;12m"},
      {"colon form", "\x1b[48:5:2m", "\x1b[48;2;0;0;2m"},
      {"a 256-colour background beyond the 16", "\x1b[48;5;42m", "\x1b[48;5;42m"},
      {"text colours by every form", "\x1b[38;5;41m\x1b[38;2;40;41;42m\x1b[31;1m",
       "\x1b[38;5;41m\x1b[38;2;40;41;42m\x1b[31;1m"},
      {"a direct background", "\x1b[48;2;1;42;43m", "\x1b[48;2;1;42;43m"},
      {"reset and default background", "\x1b[m\x1b[0;49m", "\x1b[m\x1b[0;49m"},
      {"other control sequences", "\x1b[42A\x1b[?42h\x1b[>41c\x1b]0;41\x07\x1b(B",
       "\x1b[42A\x1b[?42h\x1b[>41c\x1b]0;41\x07\x1b(B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh rewriter per case keeps bytes held back by one case from leaking into the next.
    SgrBackgrounds backgrounds = numbered();
    const std::string output = c.output;
    EXPECT_EQ(backgrounds.rewrite(output.data(), output.size()), c.fed);
  }
}

TEST(SgrBackgrounds, ASequenceCutBetweenTwoReadsIsRewrittenWhole) {
  const std::string output = "ab\x1b[30;42mtmp\x1b[0m";
  // Every cut is tried, from 0 up to the full length, including cuts inside the escape. The first
  // call must hold back the partial sequence and the second must emit it rewritten.
  for (std::size_t cut = 0; cut <= output.size(); ++cut) {
    SCOPED_TRACE(cut);
    SgrBackgrounds backgrounds = numbered();
    std::string fed(backgrounds.rewrite(output.data(), cut));
    fed += backgrounds.rewrite(output.data() + cut, output.size() - cut);
    EXPECT_EQ(fed, "ab\x1b[30;48;2;0;0;2mtmp\x1b[0m");
  }
}

TEST(SgrBackgrounds, AnEndlessSequenceIsNotHeldBack) {
  SgrBackgrounds backgrounds = numbered();
  // A thousand parameter digits with no final byte are passed through as they are rather than
  // buffered forever waiting for one.
  const std::string output = "\x1b[" + std::string(1000, '4');
  EXPECT_EQ(backgrounds.rewrite(output.data(), output.size()), output);
}

}  // namespace
}  // namespace torvane::app::features::workspace
