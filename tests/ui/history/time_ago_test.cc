// The relative time of a history entry: each unit's boundary, time stamps in the future, the
// date form from a week on, in both languages.
#include "app/src/features/history/time_ago.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <ostream>
#include <string>

#include "platform/ui/texts.h"

namespace torvane::app::features::history {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// 2026-03-12 15:30 in the zone the tests run in (UTC).
std::chrono::system_clock::time_point now() {
  // sys_days counts from the civil date in UTC, so this instant is 15:30 UTC whatever TZ says; the
  // fixture pins TZ to UTC so the local day shown by the date form is 12 March too.
  return std::chrono::sys_days{std::chrono::year{2026} / 3 / 12} + hours(15) + minutes(30);
}

// One row of the boundary table: the age is subtracted from now() to make the stamp, and the same
// stamp is checked in English and then in Spanish.
struct AgoCase {
  // A negative age puts the stamp in the future; every such row, from 30 seconds to 3 days ahead,
  // expects "Just now".
  std::chrono::system_clock::duration age;
  std::string english;
  std::string spanish;
};

// Names the case in test listings.
void PrintTo(const AgoCase& value, std::ostream* out) {
  *out << value.english;
}

class TimeAgo : public ::testing::TestWithParam<AgoCase> {
 protected:
  // setenv alone does not change what the C time functions use; tzset rereads TZ, and only then
  // does the local day follow it.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Restores the source language so a test that stopped after switching to Spanish does not leave
  // Spanish for the next one.
  void TearDown() override { ui::setActiveLanguage(ui::kSourceLanguage); }
};

TEST_P(TimeAgo, CutsToWholeUnitsTowardsZero) {
  // The stamp is taken once and both languages format it against the same now(), so only the
  // language differs between the two checks.
  const auto stamp = now() - GetParam().age;
  ui::setActiveLanguage(ui::kSourceLanguage);
  EXPECT_EQ(formatTimeAgo(stamp, now()), GetParam().english);
  ui::setActiveLanguage("es");
  EXPECT_EQ(formatTimeAgo(stamp, now()), GetParam().spanish);
}

// Worked: 12 March 15:30 minus 7 days is 5 March 15:30, hence 5/3/2026; 15h31min more reaches 4
// March 23:59, hence 4/3/2026; 80 days back lands on 22 December 2025. Below a week every unit is
// cut down, so 59min59s shows 59m and 23h59min shows 23h.
INSTANTIATE_TEST_SUITE_P(Boundaries, TimeAgo,
                         ::testing::Values(AgoCase{0s, "Just now", "Ahora mismo"},
                                           AgoCase{59s, "Just now", "Ahora mismo"},
                                           AgoCase{-seconds(30), "Just now", "Ahora mismo"},
                                           AgoCase{-minutes(5), "Just now", "Ahora mismo"},
                                           AgoCase{-days(3), "Just now", "Ahora mismo"},
                                           AgoCase{1min, "1m ago", "hace 1 min"},
                                           AgoCase{59min + 59s, "59m ago", "hace 59 min"},
                                           AgoCase{60min, "1h ago", "hace 1 h"},
                                           AgoCase{23h + 59min, "23h ago", "hace 23 h"},
                                           AgoCase{24h, "1d ago", "hace 1 d"},
                                           AgoCase{days(6) + 23h, "6d ago", "hace 6 d"},
                                           AgoCase{days(7), "5/3/2026", "5/3/2026"},
                                           AgoCase{days(7) + 15h + 31min, "4/3/2026", "4/3/2026"},
                                           AgoCase{days(80), "22/12/2025", "22/12/2025"}));

// A plain TEST, not the fixture, so it sets TZ itself; the stamp is formatted against a now ten
// days later, which is past the week and so in the date form.
TEST(TimeAgoDate, IsTheLocalDay) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // 20:00 UTC on 4 March is 05:00 on 5 March in Tokyo.
  const auto stamp = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + hours(20);
  EXPECT_EQ(formatTimeAgo(stamp, stamp + days(10)), "5/3/2026");
  // EXPECT_EQ does not leave the test on failure, so UTC is restored even when the date is wrong.
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace
}  // namespace torvane::app::features::history
