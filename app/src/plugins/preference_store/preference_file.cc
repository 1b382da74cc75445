/*
 * Loads, repairs and atomically rewrites the preference JSON file. load first removes temporaries
 * that earlier runs left, then reads the file. A missing file gives an empty object, and an
 * unreadable one turns writing off. Text that readablePreferences rejects is renamed aside, and
 * dropped values make load copy the file aside and rewrite the rest through write. write creates a
 * locked temporary beside the file, writes and fsyncs it, then renames it over the file; asideName
 * uses the clock to name kept copies.
 */
#include "app/src/plugins/preference_store/preference_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "app/src/plugins/preference_store/preference_temporaries.h"
#include "app/src/plugins/preference_store/readable_preferences.h"

namespace torvane::app::plugins {

namespace {

std::string utcStamp(std::chrono::system_clock::time_point at) {
  // Fractional seconds are truncated, so two broken files in one second share a stamp and
  // asideName adds a counter.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch());
  g_autoptr(GDateTime) time = g_date_time_new_from_unix_utc(seconds.count());
  g_autofree gchar* text = g_date_time_format(time, "%Y%m%dT%H%M%SZ");
  return text;
}

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void writeAll(int fd, const std::string& text, const std::string& path) {
  std::size_t written = 0;
  while (written < text.size()) {
    // A write may be partial, so the loop resumes at `written` until every byte is out. A write
    // interrupted by a signal (EINTR) is retried rather than failing.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write " + path);
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

PreferenceFile::PreferenceFile(std::filesystem::path path, async::Clock& clock)
    : path_(std::move(path)), clock_(clock) {}

PreferenceFile::Loaded PreferenceFile::load() const {
  using Kind = PreferenceLoadProblem::Kind;
  // Runs before the file is examined, so leftovers are cleared even when no preference file
  // exists.
  removeLeftoverTemporaries(path_);
  Loaded loaded;
  // Each read failure records an unreadable problem with no kept copy and clears `writable`. Later
  // saves then do not overwrite a file whose content was never read.
  const auto unreadable = [&](const std::string& reason) {
    g_warning(
        "The preference file %s cannot be read (%s); the defaults are used and no change "
        "is saved",
        path_.c_str(), reason.c_str());
    loaded.problem = PreferenceLoadProblem{Kind::unreadable, path_.string(), "", reason};
    loaded.writable = false;
    return loaded;
  };
  std::error_code status;
  (void)std::filesystem::status(path_, status);
  if (status == std::errc::no_such_file_or_directory) return loaded;
  if (status) return unreadable(status.message());
  std::ifstream in(path_, std::ios::binary);
  // The reason text comes from errno as the failed open left it.
  if (!in) return unreadable(g_strerror(errno));
  std::stringstream text;
  text << in.rdbuf();
  // Only a hard read error counts as unreadable; otherwise the whole text goes to
  // readablePreferences.
  if (in.bad()) return unreadable(g_strerror(errno));

  std::optional<ReadablePreferences> readable = readablePreferences(text.str());
  if (!readable) {
    // The file is renamed aside, so the next write starts a new file; `loaded.preferences` keeps
    // its empty default.
    loaded.problem = moveAside("it is not a JSON object");
    return loaded;
  }
  loaded.preferences = std::move(readable->preferences);
  if (!readable->dropped.empty()) {
    // The dropped-value description from readablePreferences is passed on as the reason text.
    loaded.problem = copyAsideAndClean(loaded.preferences, readable->dropped);
  }
  return loaded;
}

void PreferenceFile::write(const nlohmann::json& preferences) const {
  const std::filesystem::path directory = path_.parent_path();
  // Mode 0700 applies only to the directories this call creates.
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
    throwErrno("cannot create " + directory.string());
  }
  std::string temporary;
  // On success `temporary` holds the chosen path, and the descriptor is locked so that a
  // start-up's cleanup does not delete it mid-write.
  const int fd = createLockedTemporary(path_, temporary);
  if (fd < 0) throwErrno("cannot create a temporary file beside " + path_.string());
  // The lock on the temporary holds until it has replaced the file: closed after the rename.
  try {
    writeAll(fd, preferences.dump(2) + "\n", temporary);
    // fsync comes before the rename, so after a crash the file's name never points at unwritten
    // data.
    if (fsync(fd) != 0) throwErrno("cannot flush " + temporary);
    if (g_rename(temporary.c_str(), path_.c_str()) != 0) {
      throwErrno("cannot replace " + path_.string());
    }
  } catch (...) {
    // On any failure the temporary is unlinked and closed before rethrowing, so no half-written
    // copy stays beside the preferences.
    g_unlink(temporary.c_str());
    close(fd);
    throw;
  }
  // The content is flushed and in place: a failing close loses nothing.
  close(fd);
}

std::filesystem::path PreferenceFile::asideName() const {
  // The kept copy is named after the file, a ".broken-" marker and the stamp. If that name exists,
  // "-2" is tried next, then "-3", and so on.
  const std::string base = path_.string() + ".broken-" + utcStamp(clock_.now());
  std::string aside = base;
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

std::optional<PreferenceLoadProblem> PreferenceFile::moveAside(const std::string& reason) const {
  const std::filesystem::path aside = asideName();
  // When the rename fails the file stays in place and keptAs is empty. `writable` stays true, so a
  // later write still replaces that file.
  if (g_rename(path_.c_str(), aside.c_str()) != 0) {
    g_warning("The preference file %s is unusable (%s) and could not be moved aside: %s",
              path_.c_str(), reason.c_str(), g_strerror(errno));
    return PreferenceLoadProblem{PreferenceLoadProblem::Kind::unusable, path_.string(), "", reason};
  }
  g_warning("The preference file %s is unusable (%s); it was kept as %s and the defaults are used",
            path_.c_str(), reason.c_str(), aside.c_str());
  return PreferenceLoadProblem{PreferenceLoadProblem::Kind::unusable, path_.string(),
                               aside.string(), reason};
}

std::optional<PreferenceLoadProblem> PreferenceFile::copyAsideAndClean(
    const nlohmann::json& kept, const std::string& reason) const {
  const std::filesystem::path aside = asideName();
  std::error_code copied;
  // With default options, copy_file reports an error instead of overwriting an existing file at
  // `aside`.
  std::filesystem::copy_file(path_, aside, copied);
  if (copied) {
    // The file stays as it is: nothing of it may be lost.
    g_warning(
        "The preference file %s has values of an unknown kind (%s) and could not be copied "
        "aside (%s); they are ignored",
        path_.c_str(), reason.c_str(), copied.message().c_str());
    return PreferenceLoadProblem{PreferenceLoadProblem::Kind::valuesDropped, path_.string(), "",
                                 reason};
  }
  try {
    // A failed rewrite is only logged. The loaded values are still used and the copy aside exists,
    // so the problem is reported with keptAs set, while the file keeps the dropped values until a
    // later write succeeds.
    write(kept);
  } catch (const std::system_error& error) {
    g_warning("The preference file %s could not be rewritten without its broken values: %s",
              path_.c_str(), error.what());
  }
  g_warning(
      "The preference file %s had values of an unknown kind (%s); it was kept as %s and "
      "every other value is used",
      path_.c_str(), reason.c_str(), aside.c_str());
  return PreferenceLoadProblem{PreferenceLoadProblem::Kind::valuesDropped, path_.string(),
                               aside.string(), reason};
}

}  // namespace torvane::app::plugins
