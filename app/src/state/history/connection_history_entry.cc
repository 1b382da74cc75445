/*
 * Converts history entries to and from their stored JSON and reads and writes their time stamps.
 * toJson writes the time stamp as local ISO text through the date and time service. fromJson
 * checks every field's type before it builds an entry, and reads the time stamp with
 * parseTimestamp, which takes a date with an optional time, fraction and zone.
 */
#include "app/src/state/history/connection_history_entry.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <regex>

#include "app/src/services/date_time_fields.h"

namespace torvane::app::state {

namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

// None when the key is absent or holds anything but a string, so a number in a text field rejects
// the whole entry instead of being converted.
std::optional<std::string> stringField(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::string ConnectionHistoryEntry::typeLabel() const {
  std::string upper = connectionType;
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

nlohmann::ordered_json ConnectionHistoryEntry::toJson() const {
  nlohmann::ordered_json json;
  json["instanceName"] = instanceName;
  json["projectId"] = projectId;
  json["zone"] = zone;
  json["connectionType"] = connectionType;
  json["timestamp"] = formatLocalTimestamp(timestamp);
  json["success"] = success;
  return json;
}

std::optional<ConnectionHistoryEntry> ConnectionHistoryEntry::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  ConnectionHistoryEntry entry;
  const auto instanceName = stringField(json, "instanceName");
  const auto projectId = stringField(json, "projectId");
  const auto zone = stringField(json, "zone");
  const auto connectionType = stringField(json, "connectionType");
  const auto timestampText = stringField(json, "timestamp");
  if (!instanceName || !projectId || !zone || !connectionType || !timestampText) {
    return std::nullopt;
  }
  const auto timestamp = parseTimestamp(*timestampText);
  if (!timestamp) return std::nullopt;
  // "success" is optional: absent or null keeps the default true, and any other value that is not
  // a boolean rejects the entry.
  const auto success = json.find("success");
  if (success != json.end() && !success->is_null()) {
    if (!success->is_boolean()) return std::nullopt;
    entry.success = success->get<bool>();
  }
  entry.instanceName = *instanceName;
  entry.projectId = *projectId;
  entry.zone = *zone;
  entry.connectionType = *connectionType;
  entry.timestamp = *timestamp;
  return entry;
}

std::string formatLocalTimestamp(system_clock::time_point time) {
  return services::isoDateTime(services::localDateTime(time));
}

std::optional<system_clock::time_point> parseTimestamp(const std::string& text) {
  // Group 1 to 3 are the date, 4 to 6 the time, 7 a fraction of up to six digits and 8 the zone.
  static const std::regex form(
      R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,6}))?)?)?)"
      R"((Z|[+-]\d{2}:?\d{2})?)");
  std::smatch parts;
  if (!std::regex_match(text, parts, form)) return std::nullopt;
  // An unmatched optional group counts as 0, so a bare date means midnight.
  const auto number = [&](int index) {
    return parts[index].matched ? std::stoi(parts[index].str()) : 0;
  };
  std::tm fields{};
  fields.tm_year = number(1) - 1900;
  fields.tm_mon = number(2) - 1;
  fields.tm_mday = number(3);
  fields.tm_hour = number(4);
  fields.tm_min = number(5);
  fields.tm_sec = number(6);
  // Fields past these bounds reject the text, so an hour of 24 or a minute of 60 gives none.
  if (fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 ||
      fields.tm_min > 59 || fields.tm_sec > 59) {
    return std::nullopt;
  }
  std::string fraction = parts[7].matched ? parts[7].str() : "";
  // The fraction is padded to microseconds: ".12" becomes "120000", 120000 µs; no fraction becomes
  // "000000", 0.
  fraction.resize(6, '0');
  const long long micros = std::stoll(fraction);
  std::time_t epochSeconds = 0;
  // With a zone, timegm reads the fields as UTC and the offset moves them back: "+01:30" is 90
  // minutes, 5400 s taken off, so 14:05 at +01:30 becomes 12:35 UTC. The minutes come from the
  // last two characters, so "+0130" and "+01:30" read alike.
  if (parts[8].matched) {
    epochSeconds = timegm(&fields);
    const std::string zone = parts[8].str();
    if (zone != "Z") {
      const int hours = std::stoi(zone.substr(1, 2));
      const int minutes = std::stoi(zone.substr(zone.size() - 2));
      const int offset = (hours * 60 + minutes) * 60;
      epochSeconds -= zone[0] == '+' ? offset : -offset;
    }
  } else {
    // Without a zone mktime reads the fields as local time; tm_isdst -1 lets the library decide
    // whether daylight saving applied.
    fields.tm_isdst = -1;
    epochSeconds = std::mktime(&fields);
  }
  return system_clock::from_time_t(epochSeconds) + microseconds(micros);
}

}  // namespace torvane::app::state
