// Reading the typed custom seconds.
#include "app/src/features/settings/custom_seconds.h"

#include <gtest/gtest.h>

namespace torvane::app::features::settings {
namespace {

// The cases fix the rules: an optional leading minus and decimal digits only, with no spaces, no
// plus sign and no fraction, and the value must fit in int64, so 9223372036854775807 parses and
// the next number does not; zero and negatives pass, leaving the range to the caller.
TEST(CustomSecondsTest, ReadsWholeDecimalIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"45", 45},
      {"007", 7},
      {"0", 0},
      {"-3", -3},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"1 ", std::nullopt},
      {" 1", std::nullopt},
      {"+5", std::nullopt},
      {"-", std::nullopt},
      {"4.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCustomSeconds(c.text), c.seconds) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace torvane::app::features::settings
