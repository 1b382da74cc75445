/*
 * Checks that trimmed removes spaces, tabs, carriage returns and newlines from both ends of a text
 * and leaves whitespace inside it alone.
 */
#include "native/src/text/trimmed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::native::text {
namespace {

TEST(Trimmed, DropsSpacesTabsAndLineEndsAtTheEndsOnly) {
  // Vertical tab and form feed survive the trim, so only those four characters count as blanks.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ya29.token\n", "ya29.token"},
      {" \t\r\n  ERROR: (gcloud) denied \r\n", "ERROR: (gcloud) denied"},
      {"two  words\tinside", "two  words\tinside"},
      {" \n\t ", ""},
      {"", ""},
      {"\vform feed\f", "\vform feed\f"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trimmed(text), expected) << text;
}

}  // namespace
}  // namespace torvane::native::text
