/*
 * Converts saved database profiles to and from JSON. Reading goes through small helpers that
 * return none for a missing key or one of the wrong kind. It then checks the enumeration indices
 * against the value tables and the port against the int range, and parses both timestamps. Any
 * failure rejects the whole object rather than filling in a default. Writing emits the keys in a
 * fixed order, with the enumerations as integer indices and absent optionals as null.
 */
#include "app/src/state/database_profiles/db_connection_profile.h"

#include <cstdint>
#include <limits>

#include "app/src/state/history/connection_history_entry.h"

namespace torvane::app::state {
namespace {

using nlohmann::json;

std::optional<std::string> text(const json& object, const char* key) {
  const auto found = object.find(key);
  // A present key that holds a number or null also gives none.
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::int64_t> wholeNumber(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // An unsigned JSON integer above the int64 maximum, such as 9223372036854775808, gives none
  // instead of wrapping to a negative value.
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
  }
  return found->get<std::int64_t>();
}

// Absent and null are none; anything else must be a string. The outer none means a wrong kind.
std::optional<std::optional<std::string>> optionalText(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return std::nullopt;
  return std::optional<std::string>{found->get<std::string>()};
}

template <class E, size_t N>
std::optional<E> byIndex(const std::array<E, N>& values, std::int64_t index) {
  // With three values, for example, indices 0 to 2 pass and -1 or 3 give none.
  if (index < 0 || index >= static_cast<std::int64_t>(N)) return std::nullopt;
  return values[static_cast<size_t>(index)];
}

json optionalJson(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

// Copies every field and changes only lastUsed.
DbConnectionProfile DbConnectionProfile::copyWithLastUsed(Time time) const {
  DbConnectionProfile copy = *this;
  copy.lastUsed = time;
  return copy;
}

nlohmann::ordered_json DbConnectionProfile::toJson() const {
  nlohmann::ordered_json out;
  out["id"] = id;
  out["name"] = name;
  out["databaseType"] = static_cast<int>(databaseType);
  out["remotePort"] = remotePort;
  out["databaseName"] = optionalJson(databaseName);
  out["username"] = optionalJson(username);
  out["preferredClient"] =
      preferredClient ? json(static_cast<int>(*preferredClient)) : json(nullptr);
  // Both times are written by formatLocalTimestamp, and fromJson reads them back with
  // parseTimestamp.
  out["createdAt"] = formatLocalTimestamp(createdAt);
  out["lastUsed"] = formatLocalTimestamp(lastUsed);
  return out;
}

std::optional<DbConnectionProfile> DbConnectionProfile::fromJson(const json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto id = text(object, "id");
  const auto name = text(object, "name");
  const auto createdText = text(object, "createdAt");
  const auto lastUsedText = text(object, "lastUsed");
  const auto typeIndex = wholeNumber(object, "databaseType");
  const auto port = wholeNumber(object, "remotePort");
  const auto databaseName = optionalText(object, "databaseName");
  const auto username = optionalText(object, "username");
  if (!id || !name || !createdText || !lastUsedText || !typeIndex || !port || !databaseName ||
      !username) {
    return std::nullopt;
  }
  const auto type = byIndex(kDatabaseTypeValues, *typeIndex);
  // The port stays int64 until here, so a value like 4294967296 fails instead of being truncated
  // by the cast below.
  if (!type || *port < std::numeric_limits<int>::min() || *port > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  std::optional<DbClientType> client;
  const auto clientValue = object.find("preferredClient");
  // Only a present, non-null preferredClient is checked. A non-integer, or an index outside the
  // client table, rejects the whole profile rather than dropping the preference.
  if (clientValue != object.end() && !clientValue->is_null()) {
    const auto clientIndex = wholeNumber(object, "preferredClient");
    if (!clientIndex) return std::nullopt;
    client = byIndex(kDbClientTypeValues, *clientIndex);
    if (!client) return std::nullopt;
  }
  const auto createdAt = parseTimestamp(*createdText);
  const auto lastUsed = parseTimestamp(*lastUsedText);
  if (!createdAt || !lastUsed) return std::nullopt;
  return DbConnectionProfile{*id,           *name,     *type,  static_cast<int>(*port),
                             *databaseName, *username, client, *createdAt,
                             *lastUsed};
}

DbConnectionProfile::Time profileTime(std::chrono::system_clock::time_point time) {
  // Floors toward the past, so 12.3456789 s becomes 12.345678 s.
  return std::chrono::floor<std::chrono::microseconds>(time);
}

}  // namespace torvane::app::state
