/*
 * Writes files for client programs into a private cache directory, each name starting with the
 * current run's tag so that a cleanup skips files of live runs. Connection files stay until such a
 * cleanup. A SecretFile's file is unlinked when the object ends or, after removeAfterRead, by a
 * detached thread once inotify reports it closed without writing, or after 60 seconds. Files are
 * created exclusively with mode 0600.
 */
#include "native/src/launches/connection_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "native/src/core/native_errors.h"
#include "native/src/files/whole_write.h"
#include "native/src/logging/native_log.h"
#include "native/src/ownership/private_cache.h"
#include "native/src/ownership/run_identity.h"
#include "native/src/text/shown_names.h"

namespace fs = std::filesystem;

namespace torvane::native::launches {
namespace {

// A client that has not read its secret by then never will; the file goes anyway.
constexpr int kSecretLifetimeMs = 60'000;

// One 64-bit draw yields 16 hex digits, lowest four bits first (bits ending in 0xa3 start the name
// "3a"); the mutex is needed because the generator is shared by all threads.
std::string randomName() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  static const char digits[] = "0123456789abcdef";
  std::string name;
  for (uint64_t bits = generator(), i = 0; i < 16; ++i, bits >>= 4) name += digits[bits & 15];
  return name;
}

// Creates `path` with exactly `content`, readable by the user only, failing if it exists.
void writePrivateFile(const fs::path& path, const std::string& content) {
  // O_EXCL makes an existing name fail instead of being overwritten, and O_NOFOLLOW refuses a
  // symlink at the path.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw core::NativeErrorException(files::writeFailure(path.string(), errno));
  try {
    files::writeWhole(fd, content, path.string());
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  ::close(fd);
}

// Every file name begins with the tag of the run that wrote it, so that the cleanup of another
// window's run can tell the files still in use from those of runs that ended.
std::string ownedName(const std::string& rest) {
  return ownership::thisRunTag() + "-" + rest;
}

bool inUseByALiveRun(const std::string& name) {
  // A name without a leading run tag counts as belonging to no known run, so the cleanup removes
  // it.
  const std::string_view owner = ownership::leadingRunTag(name, '-');
  return !owner.empty() && (owner == ownership::thisRunTag() || ownership::runIsAlive(owner));
}

std::string sanitizedStem(const std::string& stem) {
  std::string clean;
  for (char c : stem) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    // For example, "my vm.1" becomes "my_vm_1", which also keeps any '/' out of the file name.
    clean += plain ? c : '_';
  }
  return clean;
}

}  // namespace

fs::path connectionFileDirectory() {
  return ownership::privateCacheDirectory("rdp", "connection files");
}

fs::path writeConnectionFile(const std::string& stem, const std::string& suffix,
                             const std::string& content) {
  // The name has the shape <run tag>-<stem>-<16 hex digits><suffix>.
  const fs::path file =
      connectionFileDirectory() / ownedName(sanitizedStem(stem) + "-" + randomName() + suffix);
  writePrivateFile(file, content);
  return file;
}

uint32_t removeEarlierConnectionFiles() {
  const fs::path dir = connectionFileDirectory();
  uint32_t removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // Symlinks are removed as well; fs::remove deletes the link itself, not its target.
    if (!entry.is_regular_file(ec) && !entry.is_symlink(ec)) continue;
    if (inUseByALiveRun(entry.path().filename().string())) continue;
    // A removal that fails leaves the file in place and uncounted.
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

SecretFile::SecretFile(const std::string& content)
    : path_(connectionFileDirectory() / ownedName("secret-" + randomName())) {
  writePrivateFile(path_, content);
  // Watched before any client may open it, so that its reading is never missed.
  watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch_ >= 0 && ::inotify_add_watch(watch_, path_.c_str(), IN_CLOSE_NOWRITE) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
}

SecretFile::~SecretFile() {
  // An empty path means removeAfterRead took the file over, so the destructor leaves it alone.
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  if (watch_ >= 0) ::close(watch_);
}

void SecretFile::removeAfterRead() {
  // Moving the path and descriptor out hands the file to the thread, so the destructor neither
  // unlinks nor closes them.
  fs::path path = std::move(path_);
  path_.clear();
  const int watch = watch_;
  watch_ = -1;
  std::thread([path = std::move(path), watch] {
    if (watch >= 0) {
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(kSecretLifetimeMs);
      bool read = false;
      while (!read) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd pending{watch, POLLIN, 0};
        // A timeout or a failed poll only loops back; the time left is recomputed each round, so
        // the wait never exceeds the deadline.
        if (::poll(&pending, 1, static_cast<int>(left)) <= 0) continue;
        alignas(inotify_event) char events[4096];
        // Any event counts as the read; the buffer is aligned so it can hold inotify_event
        // records.
        read = ::read(watch, events, sizeof events) > 0;
      }
      ::close(watch);
    }
    // ENOENT means the file is already gone, which is not worth a warning.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      logging::logWarning("Could not remove the secret file " + text::displayName(path.string()));
    }
  }).detach();
}

}  // namespace torvane::native::launches
