/*
 * Finds the XDG base and user directories from the environment and from user-dirs.dirs on every
 * call, falling back to places under the home directory. homeDirectory prefers $HOME,
 * baseDirectory checks one XDG variable, and userDirectory parses the first matching line of the
 * config file.
 */
#include "app/src/plugins/standard_directories/standard_directories.h"

#include <glib.h>

#include <fstream>
#include <string>
#include <string_view>

namespace torvane::app::plugins {

namespace {

constexpr char kApplicationId[] = "com.torvane";

std::filesystem::path homeDirectory() {
  const char* home = g_getenv("HOME");
  // An unset or empty HOME falls back to GLib's own idea of the home directory.
  return home != nullptr && *home != '\0' ? std::filesystem::path(home)
                                          : std::filesystem::path(g_get_home_dir());
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback.
std::filesystem::path baseDirectory(const char* variable, const char* fallbackUnderHome) {
  const char* value = g_getenv(variable);
  // A relative value is ignored, as the XDG base directory specification asks.
  if (value != nullptr && g_path_is_absolute(value)) return value;
  return homeDirectory() / fallbackUnderHome;
}

// Reads XDG_<NAME>_DIR from user-dirs.dirs; "$HOME" alone means the directory is not set up.
std::optional<std::filesystem::path> userDirectory(std::string_view name) {
  // A file that cannot be opened simply yields no lines, so the result is none.
  std::ifstream file(baseDirectory("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  const std::string prefix = "XDG_" + std::string(name) + "_DIR=\"";
  std::string line;
  while (std::getline(file, line)) {
    // Only the double-quoted form is read, and the first matching line decides.
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.starts_with("$HOME")) {
      // Drops the five characters of "$HOME" and then any leading slashes. "$HOME/Documents" gives
      // "Documents", joined to the home directory; "$HOME" or "$HOME/" leaves nothing, which means
      // none.
      value = value.substr(5);
      while (!value.empty() && value.front() == '/') value.erase(0, 1);
      if (value.empty()) return std::nullopt;
      return homeDirectory() / value;
    }
    // A value that is neither under $HOME nor absolute counts as not set up.
    if (!g_path_is_absolute(value.c_str())) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path applicationSupportDirectory() {
  return baseDirectory("XDG_DATA_HOME", ".local/share") / kApplicationId;
}

std::optional<std::filesystem::path> documentsDirectory() {
  return userDirectory("DOCUMENTS");
}

std::optional<std::filesystem::path> downloadsDirectory() {
  return userDirectory("DOWNLOAD");
}

std::filesystem::path temporaryDirectory() {
  return g_get_tmp_dir();
}

}  // namespace torvane::app::plugins
