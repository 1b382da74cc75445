/*
 * Checks that trimmedText removes white space of any Unicode kind from both ends of a UTF-8
 * string. It covers no-break and ideographic spaces, byte-order marks and line separators. Inner
 * white space and letters stay, empty or all-blank input gives an empty string, and an invalid
 * byte stops the trim at that end.
 */
#include "app/src/services/trimmed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::app::services {
namespace {

TEST(TrimmedText, DropsWhiteSpaceOfAnyScriptAtTheEndsOnly) {
  struct Case {
    const char* what;
    std::string text;
    std::string trimmed;
  };
  const std::vector<Case> cases = {
      {"ASCII blanks and line ends", " \t\r\n web-1 \n", "web-1"},
      {"a pasted non-breaking space", "\u00A0alpha-prod\u00A0", "alpha-prod"},
      {"ideographic space and byte-order mark", "\uFEFF\u3000us-east1-b\u2003", "us-east1-b"},
      {"inner white space stays", " a \u00A0 b ", "a \u00A0 b"},
      {"nothing but white space", "\u2028 \u00A0\t", ""},
      {"empty", "", ""},
      {"accented letters are not white space", " \u00E9t\u00E9 ", "\u00E9t\u00E9"},
      {"an invalid byte ends the trim", "\xFF web ", "\xFF web"},
  };
  // Each case's label goes into the failure message, so a failing row names itself.
  for (const Case& c : cases) EXPECT_EQ(trimmedText(c.text), c.trimmed) << c.what;
}

}  // namespace
}  // namespace torvane::app::services
