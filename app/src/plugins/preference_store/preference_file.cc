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

namespace torvane::app {

namespace {

std::string utcStamp(std::chrono::system_clock::time_point at) {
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
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write " + path);
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool isPreferenceValue(const nlohmann::json& value) {
  if (value.is_string() || value.is_boolean() || value.is_number_integer()) return true;
  if (!value.is_array()) return false;
  for (const auto& element : value) {
    if (!element.is_string()) return false;
  }
  return true;
}

PreferenceFile::PreferenceFile(std::filesystem::path path, async::Clock& clock)
    : path_(std::move(path)), clock_(clock) {}

nlohmann::json PreferenceFile::load() const {
  std::error_code missing;
  if (!std::filesystem::exists(path_, missing)) return nlohmann::json::object();
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    moveAside("it cannot be read");
    return nlohmann::json::object();
  }
  nlohmann::json preferences = nlohmann::json::parse(text.str(), nullptr, false);
  if (preferences.is_discarded() || !preferences.is_object()) {
    moveAside("it is not a JSON object");
    return nlohmann::json::object();
  }
  for (const auto& [key, value] : preferences.items()) {
    if (!isPreferenceValue(value)) {
      moveAside(("\"" + key + "\" holds a value of an unknown kind").c_str());
      return nlohmann::json::object();
    }
  }
  return preferences;
}

void PreferenceFile::write(const nlohmann::json& preferences) const {
  const std::filesystem::path directory = path_.parent_path();
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
    throwErrno("cannot create " + directory.string());
  }
  std::string temporary = path_.string() + ".XXXXXX";
  const int fd = g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) throwErrno("cannot create a temporary file beside " + path_.string());
  bool closed = false;
  try {
    writeAll(fd, preferences.dump(2) + "\n", temporary);
    if (fsync(fd) != 0) throwErrno("cannot flush " + temporary);
    closed = true;
    if (close(fd) != 0) throwErrno("cannot close " + temporary);
  } catch (...) {
    if (!closed) close(fd);
    g_unlink(temporary.c_str());
    throw;
  }
  if (g_rename(temporary.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    g_unlink(temporary.c_str());
    errno = error;
    throwErrno("cannot replace " + path_.string());
  }
}

void PreferenceFile::moveAside(const char* reason) const {
  const std::string base = path_.string() + ".broken-" + utcStamp(clock_.now());
  std::string aside = base;
  // Two broken files within one second must not overwrite each other.
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (g_rename(path_.c_str(), aside.c_str()) != 0) {
    g_warning("The preference file %s is unusable (%s) and could not be moved aside: %s",
              path_.c_str(), reason, g_strerror(errno));
    return;
  }
  g_warning("The preference file %s is unusable (%s); it was kept as %s and the defaults are used",
            path_.c_str(), reason, aside.c_str());
}

}  // namespace torvane::app
