#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/async/clock.h"

namespace torvane::app {

// The one JSON file that holds the preferences: an object of strings, string lists, integers
// and booleans.
class PreferenceFile {
 public:
  PreferenceFile(std::filesystem::path path, async::Clock& clock);

  const std::filesystem::path& path() const { return path_; }

  // The stored preferences; an empty object when there is no file yet. A file that cannot be
  // read as preferences is renamed "<name>.broken-<UTC time>" and the defaults (nothing) are
  // used, so it is never lost.
  nlohmann::json load() const;

  // Replaces the file as a whole (temporary file in the same directory, then rename; mode 0600),
  // so a crash leaves the old or the new content. Throws std::system_error on failure.
  void write(const nlohmann::json& preferences) const;

 private:
  void moveAside(const char* reason) const;

  std::filesystem::path path_;
  async::Clock& clock_;
};

// True for the kinds of value the store keeps.
bool isPreferenceValue(const nlohmann::json& value);

}  // namespace torvane::app
