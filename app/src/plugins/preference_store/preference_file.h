// The preference store's JSON file: loading, keeping a broken file aside, atomic writes.
#pragma once

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/src/plugins/preference_store/preference_load_problem.h"
#include "platform/async/clock.h"

namespace torvane::app::plugins {

// The one JSON file that holds the preferences: an object of strings, string lists, integers
// and booleans.
class PreferenceFile {
 public:
  PreferenceFile(std::filesystem::path path, async::Clock& clock);

  const std::filesystem::path& path() const { return path_; }

  struct Loaded {
    nlohmann::json preferences = nlohmann::json::object();
    std::optional<PreferenceLoadProblem> problem;
    // False when the file could not be read: writing would replace what was never read.
    bool writable = true;
  };

  // The stored preferences; an empty object when there is no file yet. Nothing is ever lost: a
  // file that is not preferences at all is renamed "<name>.broken-<UTC time>" and the defaults
  // (nothing) are used; values that cannot be read (readable_preferences.h) are dropped, the
  // file copied to such a name first and then rewritten with the rest; a file or folder that
  // cannot be read stays as it is. Removes the temporaries that killed runs left first
  // (preference_temporaries.h).
  Loaded load() const;

  // Replaces the file as a whole (temporary file in the same directory, then rename; mode 0600),
  // so a crash leaves the old or the new content. Throws std::system_error on failure.
  void write(const nlohmann::json& preferences) const;

 private:
  // The name under which a broken file is kept: free, so two in one second both stay.
  std::filesystem::path asideName() const;
  std::optional<PreferenceLoadProblem> moveAside(const std::string& reason) const;
  std::optional<PreferenceLoadProblem> copyAsideAndClean(const nlohmann::json& kept,
                                                         const std::string& reason) const;

  std::filesystem::path path_;
  async::Clock& clock_;
};

}  // namespace torvane::app::plugins
