// Outside text is shown with the characters that reorder or hide text, and controls, escaped.
#include "platform/ui/visible_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvane::ui {
namespace {

// what names the case in test output. shown is the expected visibleText. shownInLines is the
// expected visibleLines, and when absent it is the same as shown.
struct Case {
  const char* what;
  std::string text;
  std::string shown;
  // In a text of lines, when it differs.
  std::optional<std::string> shownInLines = std::nullopt;
};

// Makes gtest print a parameter by its description instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class VisibleTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(VisibleTextTest, EscapesWhatWouldReorderOrHideText) {
  EXPECT_EQ(visibleText(GetParam().text), GetParam().shown);
  // Both functions get the same input. Only line breaks, tabs and a CR before LF differ between
  // them.
  EXPECT_EQ(visibleLines(GetParam().text), GetParam().shownInLines.value_or(GetParam().shown));
}

TEST(VisibleMarkup, EscapesForMarkupToo) {
  EXPECT_EQ(visibleMarkup("<b>a\u202E&\x1B</b>"), "&lt;b&gt;a\\u202E&amp;\\x1B&lt;/b&gt;");
}

// Tests are named case0, case1 and so on by index, since the descriptions hold characters gtest
// does not allow in names. The control-bytes input is built with length 9 so the embedded NUL is
// kept. In "\x1B[2J" only the ESC is escaped and "[2J" stays. A character beyond the first plane
// gets \U with eight hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleTextTest,
    ::testing::Values(
        Case{"a plain name", "report.txt", "report.txt"},
        Case{"accents, other scripts and emoji stay", "café 名前 עברית 🙂",
             "café 名前 עברית 🙂"},
        Case{"a right-to-left override in a file name", "invoice\u202Etxt.exe",
             "invoice\\u202Etxt.exe"},
        Case{"an override and its end in a log line", "Accepted password for \u202Etoor\u202C",
             "Accepted password for \\u202Etoor\\u202C"},
        Case{"embeddings", "\u202A\u202B\u202D", "\\u202A\\u202B\\u202D"},
        Case{"isolates", "\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        Case{"direction marks", "\u200E\u200F\u061C", "\\u200E\\u200F\\u061C"},
        Case{"zero-width characters", "a\u200Bb\u200Cc\u200Dd\u2060e\uFEFF",
             "a\\u200Bb\\u200Cc\\u200Dd\\u2060e\\uFEFF"},
        Case{"a soft hyphen and a filler", "pay\u00ADpal\u3164", "pay\\u00ADpal\\u3164"},
        Case{"a tag beyond the first plane", "flag\U000E0041", "flag\\U000E0041"},
        Case{"control bytes the native core already escaped stay as they are", "a\\x1Bb",
             "a\\x1Bb"},
        Case{"control bytes", std::string("a\0b\x01\x1B[2J\x7F", 9), "a\\x00b\\x01\\x1B[2J\\x7F"},
        Case{"C1 controls", "a\u0085b\u009Bc", "a\\u0085b\\u009Bc"},
        Case{"line breaks and tabs stay only in lines", "one\n\ttwo", "one\\x0A\\x09two",
             "one\n\ttwo"},
        Case{"a carriage return ending a line is the line end, another is escaped",
             "one\r\ntwo\rthree", "one\\x0D\\x0Atwo\\x0Dthree", "one\ntwo\\x0Dthree"},
        Case{"malformed UTF-8 is shown by its bytes", std::string("bad\xFF\xC3", 5),
             "bad\\xFF\\xC3"},
        Case{"an empty text", "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace torvane::ui
