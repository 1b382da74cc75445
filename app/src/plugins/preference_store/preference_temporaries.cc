#include "app/src/plugins/preference_store/preference_temporaries.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace torvane::app::plugins {
namespace {

constexpr std::string_view kMarker = ".torvane-tmp-";
// What g_mkstemp puts in place of its six X.
constexpr std::size_t kRandomLength = 6;

bool isTemporaryOf(const std::string& name, const std::string& fileName) {
  const std::string prefix = fileName + std::string(kMarker);
  if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return g_ascii_isalnum(c); });
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as `fd`.
bool stillNamed(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

}  // namespace

int createLockedTemporary(const std::filesystem::path& file, std::string& chosen) {
  // A start-up's cleanup may take a temporary in the moment between its creation and its lock:
  // then that one is left to it and another is made.
  for (int attempt = 0; attempt < 8; ++attempt) {
    chosen = file.string() + std::string(kMarker) + "XXXXXX";
    const int fd = g_mkstemp_full(chosen.data(), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // A file system without locks writes as before, unguarded; the cleanup leaves such files.
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!taken && stillNamed(fd, chosen)) return fd;
    close(fd);
  }
  errno = EBUSY;
  return -1;
}

int removeLeftoverTemporaries(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!isTemporaryOf(name, fileName)) continue;
    const std::string path = entry.path().string();
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool leftover = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
                          flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path);
    if (leftover && unlink(path.c_str()) == 0) {
      g_message("Removed %s, a temporary preference file that an ended run left", path.c_str());
      ++removed;
    }
    close(fd);
  }
  return removed;
}

}  // namespace torvane::app::plugins
