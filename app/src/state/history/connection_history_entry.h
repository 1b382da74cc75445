// One remembered connection to an instance, and its stored JSON form.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/src/state/instances/instance_ref.h"

namespace torvane::app::state {

struct ConnectionHistoryEntry {
  std::string instanceName;
  std::string projectId;
  std::string zone;
  // "ssh", "sftp", "rdp" or "vnc"; any text is kept.
  std::string connectionType;
  std::chrono::system_clock::time_point timestamp;
  bool success = true;

  InstanceRef ref() const { return InstanceRef{projectId, zone, instanceName}; }
  // The instance key: project id, zone and name joined by ":".
  std::string uniqueKey() const { return ref().key(); }
  // The type in upper case: "RDP", "SSH", "VNC", "SFTP".
  std::string typeLabel() const;

  // The six keys in field order; the time stamp as local ISO 8601 text without a zone.
  nlohmann::ordered_json toJson() const;
  // None unless the four texts and the time stamp are strings, the time stamp parses and
  // "success" is a boolean, null or absent (true for the last two).
  static std::optional<ConnectionHistoryEntry> fromJson(const nlohmann::json& json);

  bool operator==(const ConnectionHistoryEntry&) const = default;
};

// Local time as 2025-03-07T14:05:09.120, with three more digits when the microseconds are not 0.
std::string formatLocalTimestamp(std::chrono::system_clock::time_point time);
// A date, optionally followed by "T" or a blank and a time with optional fraction, read as local
// time unless it ends in "Z" or an offset.
std::optional<std::chrono::system_clock::time_point> parseTimestamp(const std::string& text);

}  // namespace torvane::app::state
