// Dates and times as the screens show and the history stores them: the fields of a cloud time
// stamp as written, and the local time of the clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::app::services {

struct DateTimeFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
};

// An ISO 8601 date-time: a text with a zone ("Z" or an offset) gives its UTC fields, one without
// a zone the fields it names. None when it does not parse.
std::optional<DateTimeFields> parseIsoDateTime(std::string_view text);

// The wall-clock fields of `time` in the local time zone.
DateTimeFields localDateTime(std::chrono::system_clock::time_point time);

// "2024-05-01T14:03:09.123", with three more digits of microseconds when they are not zero; no
// zone.
std::string isoDateTime(const DateTimeFields& fields);

// A number of at least two digits, with a leading "0" when it has one.
std::string twoDigits(int value);

}  // namespace torvane::app::services
