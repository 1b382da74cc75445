/*
 * Moves dates between ISO 8601 text, the system clock and DateTimeFields, and formats fields as
 * text again. Parsing goes through GLib with UTC as the default zone, and local time comes from
 * localtime_r.
 */
#include "app/src/services/date_time_fields.h"

#include <glib.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace torvane::app::services {

std::optional<DateTimeFields> parseIsoDateTime(std::string_view text) {
  // Copied because a string_view need not end in a NUL, which the C parser needs.
  const std::string copy(text);
  // Read without a zone as UTC, so that such a text keeps its own wall-clock fields.
  const std::unique_ptr<GTimeZone, decltype(&g_time_zone_unref)> utc(g_time_zone_new_utc(),
                                                                     g_time_zone_unref);
  GDateTime* parsed = g_date_time_new_from_iso8601(copy.c_str(), utc.get());
  if (parsed == nullptr) return std::nullopt;
  // A text with an offset is moved to UTC: "2024-05-01T16:03:09+02:00" gives hour 14.
  GDateTime* inUtc = g_date_time_to_utc(parsed);
  g_date_time_unref(parsed);
  if (inUtc == nullptr) return std::nullopt;
  DateTimeFields fields;
  g_date_time_get_ymd(inUtc, &fields.year, &fields.month, &fields.day);
  fields.hour = g_date_time_get_hour(inUtc);
  fields.minute = g_date_time_get_minute(inUtc);
  // Only whole seconds are read here; the fraction comes separately as microseconds.
  fields.second = g_date_time_get_second(inUtc);
  fields.microsecond = g_date_time_get_microsecond(inUtc);
  g_date_time_unref(inUtc);
  return fields;
}

DateTimeFields localDateTime(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = time.time_since_epoch();
  // floor rather than truncation keeps the microsecond part within 0..999999 before the epoch:
  // -0.5 s becomes second -1 plus 500000 µs.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  localtime_r(&whole, &local);
  DateTimeFields fields;
  fields.year = local.tm_year + 1900;
  fields.month = local.tm_mon + 1;
  fields.day = local.tm_mday;
  fields.hour = local.tm_hour;
  fields.minute = local.tm_min;
  fields.second = local.tm_sec;
  fields.microsecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch - seconds).count());
  return fields;
}

std::string isoDateTime(const DateTimeFields& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.microsecond / 1000);
  std::string iso = text;
  if (t.microsecond % 1000 != 0) {
    std::snprintf(text, sizeof text, "%03d", t.microsecond % 1000);
    iso += text;
  }
  return iso;
}

std::string twoDigits(int value) {
  // Only 0..9 are padded: 7 gives "07", 123 gives "123", and -5 stays "-5".
  return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace torvane::app::services
