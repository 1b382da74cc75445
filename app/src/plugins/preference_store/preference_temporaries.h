// The temporary files through which the preference file is replaced, and the removal of those that
// a killed run left. A temporary is named "<file>.torvane-tmp-" and six letters or digits, and its
// writer holds an exclusive lock on it (flock) from its creation until it has replaced the file, so
// a temporary that can be locked is one that no live process is writing.
#pragma once

#include <filesystem>
#include <string>

namespace torvane::app::plugins {

// A new temporary beside `file`, open for writing and locked; its path goes to `chosen`. The
// lock lasts until the descriptor is closed: close it only after the rename. Returns -1 with errno
// set when none could be made.
int createLockedTemporary(const std::filesystem::path& file, std::string& chosen);

// Removes the temporaries beside `file` that no process holds: regular files of this user with the
// exact name form above. Nothing else is touched. Never throws; returns how many it removed.
int removeLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace torvane::app::plugins
