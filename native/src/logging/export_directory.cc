/*
 * Picks the directory that a log export is written to. It tries $XDG_DOWNLOAD_DIR, creating it if
 * needed, then the download entry of user-dirs.dirs, then ~/Downloads, then the home directory.
 * Each candidate must pass usable: after symlinks are resolved, it must exist as a directory and
 * lie outside the log directory. Only absolute environment values count.
 */
#include "native/src/logging/export_directory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"

namespace fs = std::filesystem;

namespace torvane::native::logging {
namespace {

std::optional<fs::path> environmentPath(const char* name) {
  const char* value = std::getenv(name);
  // A relative or empty value is treated as unset, so a relative path can never resolve against
  // the working directory.
  if (value == nullptr || *value != '/') return std::nullopt;
  return fs::path(value);
}

// The line XDG_DOWNLOAD_DIR="$HOME/..." or XDG_DOWNLOAD_DIR="/..." of user-dirs.dirs.
std::optional<fs::path> userDirsDownloadDirectory(const fs::path& home) {
  const fs::path config = environmentPath("XDG_CONFIG_HOME").value_or(home / ".config");
  std::ifstream in(config / "user-dirs.dirs");
  const std::string key = "XDG_DOWNLOAD_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // For "$HOME/Downloads", substr(6) skips "$HOME/" and gives home/"Downloads". Other forms,
    // such as other variables, are skipped and the next line is read. A missing file reads no
    // lines and gives none.
    if (value.starts_with("$HOME/")) return home / value.substr(6);
    if (value.starts_with("/")) return fs::path(value);
  }
  return std::nullopt;
}

bool usable(const fs::path& dir) {
  std::error_code ec;
  const fs::path logs = fs::weakly_canonical(logDirectory(), ec);
  const fs::path candidate = fs::weakly_canonical(dir, ec);
  if (ec || !fs::is_directory(candidate, ec)) return false;
  // Inside the log directory an export would become part of the next one.
  const auto [logsEnd, candidateEnd] =
      std::mismatch(logs.begin(), logs.end(), candidate.begin(), candidate.end());
  // mismatch stops where the two paths differ. With logs /h/.local/state/torvane/logs and a
  // candidate of /h/Downloads, it stops at ".local" and the candidate is usable. A candidate equal
  // to the log path, or under it, runs logs to its end and is rejected.
  return logsEnd != logs.end();
}

}  // namespace

fs::path logExportDirectory() {
  const auto home = environmentPath("HOME");
  if (const auto downloads = environmentPath("XDG_DOWNLOAD_DIR")) {
    std::error_code ec;
    // Errors are ignored here: a directory that could not be made fails usable and the search goes
    // on.
    fs::create_directories(*downloads, ec);
    if (usable(*downloads)) return *downloads;
  }
  if (home) {
    for (const auto& candidate :
         {userDirsDownloadDirectory(*home), std::optional(*home / "Downloads")}) {
      if (candidate && usable(*candidate)) return *candidate;
    }
    if (usable(*home)) return *home;
  }
  throw core::NativeErrorException(
      "No directory to export the logs to: neither a download directory "
      "nor the home directory can be used");
}

}  // namespace torvane::native::logging
