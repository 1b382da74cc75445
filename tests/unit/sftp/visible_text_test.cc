// Names and text from servers are shown with the characters that reorder or hide text escaped.
#include "app/src/features/common/visible_text.h"

#include <gtest/gtest.h>

namespace torvane::app {
namespace {

// A labelled case: the label, the input text and the text visibleText must return.
struct Case {
  const char* what;
  std::string text;
  std::string shown;
};

// Makes gtest print the label instead of the case's raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class VisibleTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(VisibleTextTest, EscapesWhatWouldReorderOrHideText) {
  EXPECT_EQ(visibleText(GetParam().text), GetParam().shown);
}

// Cases are named by index, because the labels contain spaces that test names cannot.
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
        Case{"line breaks and tabs stay", "one\n\ttwo", "one\n\ttwo"},
        Case{"malformed UTF-8 stays", std::string("bad\xFF\xC3", 5), std::string("bad\xFF\xC3", 5)},
        Case{"an empty text", "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace torvane::app
