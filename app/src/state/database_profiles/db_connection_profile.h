// A saved preset for opening a database client on a VM through a tunnel, and its stored JSON form.
// Profiles belong to no VM: any panel launches any profile against its own VM.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/src/bridge/api/db_client.h"

namespace torvane::app::state {

struct DbConnectionProfile {
  using Time = std::chrono::system_clock::time_point;

  // Milliseconds since the Unix epoch when it was made, in decimal.
  std::string id;
  // Trimmed, never empty.
  std::string name;
  DatabaseType databaseType = DatabaseType::mySql;
  // The database's port on the VM.
  int remotePort = 0;
  std::optional<std::string> databaseName;
  std::optional<std::string> username;
  // None lets the native core choose the client.
  std::optional<DbClientType> preferredClient;
  Time createdAt;
  Time lastUsed;

  DbConnectionProfile copyWithLastUsed(Time time) const;

  // The nine keys in field order; the enumerations by index, the times as local ISO 8601 text.
  nlohmann::ordered_json toJson() const;
  // None for anything but an object whose values are all of their kind, with indices in range and
  // times that parse; "databaseName", "username" and "preferredClient" may be null or absent.
  static std::optional<DbConnectionProfile> fromJson(const nlohmann::json& json);

  bool operator==(const DbConnectionProfile&) const = default;
};

// A time as profiles keep it: to the microsecond, which is what their stored form holds.
DbConnectionProfile::Time profileTime(std::chrono::system_clock::time_point time);

}  // namespace torvane::app::state
