/*
 * Keeps one NUL-separated list per run, in a private cache folder, of the part files that run's
 * downloads created. A later start uses the lists of ended runs to delete those files.
 * noteUnfinishedDownload appends to this run's list. removeUnfinishedDownloadsOfEndedRuns reads
 * each other run's list, removes every listed file that still looks like a left part file, and
 * then removes the list. Failures in either function are logged, not thrown.
 */
#include "native/src/sftp/unfinished_downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "native/src/logging/native_log.h"
#include "native/src/ownership/private_cache.h"
#include "native/src/ownership/run_identity.h"
#include "native/src/sftp/part_files.h"
#include "native/src/text/shown_names.h"

namespace fs = std::filesystem;

namespace torvane::native::sftp {
namespace {

// A list's name is its run's tag followed by this suffix.
constexpr const char* kListSuffix = "-downloads";

fs::path listDirectory() {
  return ownership::privateCacheDirectory("downloads", "the list of unfinished downloads");
}

// A part file as a run of ours left it: a regular file of this user, with a part file's name.
bool isLeftPartFile(const std::string& path) {
  struct stat st {};
  // lstat does not follow a link, so a link standing where a part file was is not a regular file
  // and is kept.
  return path.starts_with('/') && isPartFileName(fs::path(path).filename().string()) &&
         ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

uint32_t removeListed(const fs::path& list) {
  std::ifstream in(list, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  uint32_t removed = 0;
  // The paths are separated by NUL, the one byte no path holds.
  std::istringstream paths(text.str());
  for (std::string path; std::getline(paths, path, '\0');) {
    if (!isLeftPartFile(path)) continue;
    // A file that is already gone or cannot be unlinked is skipped and not counted.
    if (::unlink(path.c_str()) == 0) {
      logging::logInfo("Removed the unfinished download " + text::displayName(path) +
                       " of a run that ended");
      ++removed;
    }
  }
  return removed;
}

}  // namespace

void noteUnfinishedDownload(const std::string& path) {
  static std::mutex mutex;
  try {
    const fs::path list = listDirectory() / (ownership::thisRunTag() + kListSuffix);
    const std::string entry = path + '\0';
    // The mutex stops this process's threads from appending at once; O_APPEND puts each write at
    // the end of the list.
    std::lock_guard lock(mutex);
    const int fd =
        ::open(list.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool written =
        fd >= 0 && ::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    // errno is saved before close, which may change it.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!written) {
      logging::logWarning("Could not note the unfinished download " + text::displayName(path) +
                          " in " + text::displayName(list.string()) + ": " + std::strerror(error));
    }
  } catch (const std::exception& e) {
    logging::logWarning("Could not note the unfinished download " + text::displayName(path) + ": " +
                        e.what());
  }
}

uint32_t removeUnfinishedDownloadsOfEndedRuns() {
  uint32_t removed = 0;
  try {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(listDirectory(), ec)) {
      const std::string name = entry.path().filename().string();
      const std::string_view owner = ownership::leadingRunTag(name, '-');
      // Only a name that is exactly a run tag followed by the suffix counts; other files in the
      // folder are skipped.
      if (owner.empty() || name != std::string(owner) + kListSuffix) continue;
      // This run's own list and the lists of runs still alive are left alone.
      if (owner == ownership::thisRunTag() || ownership::runIsAlive(owner)) continue;
      removed += removeListed(entry.path());
      // The list is removed even when some files stayed, and ec keeps a failed removal from
      // throwing.
      fs::remove(entry.path(), ec);
    }
  } catch (const std::exception& e) {
    logging::logWarning(std::string("Could not look for unfinished downloads: ") + e.what());
  }
  return removed;
}

}  // namespace torvane::native::sftp
