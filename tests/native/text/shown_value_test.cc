#include "native/src/text/shown_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/src/text/shown_names.h"

namespace torvane::native::text {
namespace {

// A value quoted in an error text is named as a listing names it: a control, a byte that is not
// UTF-8 and a backslash are escaped, so that the text stays one valid line whatever the value.
TEST(ShownValue, QuotesAValueEscapedOnOneLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"web-1", "web-1"},
      {"net\nInvalid zone 'x'", "net\\x0AInvalid zone 'x'"},
      {"esc\x1B[31m", "esc\\x1B[31m"},
      {"caf\xE9", "caf\\xE9"},
      {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [value, shown] : cases) {
    EXPECT_EQ(shownValue(value), shown) << shown;
    EXPECT_TRUE(isValidUtf8(shownValue(value))) << shown;
  }
}

TEST(ShownValue, ALongValueIsNamedByItsBeginningNotCutInsideACharacter) {
  const std::string accented = std::string(79, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(shownValue(accented), std::string(79, 'a') + "…");
  EXPECT_EQ(shownValue(std::string(70, 'a') + "\n" + std::string(20, 'b'), 80),
            std::string(70, 'a') + "\\x0A" + std::string(9, 'b') + "…");
}

}  // namespace
}  // namespace torvane::native::text
