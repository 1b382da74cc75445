/*
 * Checks that localTimeNow formats the current clock with a strftime-style pattern, in the zone
 * that TZ names.
 */
#include "native/src/text/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace torvane::native::text {
namespace {

TEST(LocalTimeNow, WritesTheClockInTheGivenFormAndZone) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // TZ is set to UTC and tzset is called, so the %z offset must come out as +0000.
  const std::string stamp = localTimeNow("%Y-%m-%dT%H:%M:%S%z");
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\+0000)")))
      << stamp;
  EXPECT_TRUE(
      std::regex_match(localTimeNow("native-%Y%m%d.log"), std::regex(R"(native-\d{8}\.log)")));
  // An empty pattern gives an empty string.
  EXPECT_EQ(localTimeNow(""), "");
}

}  // namespace
}  // namespace torvane::native::text
