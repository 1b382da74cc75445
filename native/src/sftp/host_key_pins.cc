/*
 * Pins each VM's SSH host key under its alias in a known-hosts style file, recording the first key
 * offered and refusing a different one afterwards. A process-wide mutex serializes threads, and
 * verifyHostKey also takes an exclusive flock on a sibling ".lock" file, so the lookup by findPin
 * and the append by appendPin happen as one step even across processes. Each append rewrites the
 * whole file into a uniquely named temporary that is renamed over the old one. pinnedHostKey only
 * reads, under the mutex alone.
 */
#include "native/src/sftp/host_key_pins.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/user_home.h"

namespace fs = std::filesystem;

namespace torvane::native {
namespace {

// Guards lookups and verification within this process; pinnedHostKey takes only this lock, never
// the file lock.
std::mutex pinsMutex;

// Returns the first line whose first word equals `alias` and whose remainder parses as a key; a
// matching line with an unreadable key is skipped, so a later line can still match. A missing file
// reads as no lines and gives nullopt.
std::optional<PublicKey> findPin(const std::string& alias) {
  std::ifstream in(pinnedHostKeysFile());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name != alias) continue;
    std::string rest;
    std::getline(words, rest);
    if (auto key = parsePublicKeyLine(rest)) return key;
  }
  return std::nullopt;
}

// Held across reading the pins and writing them back, so that two instances of the application
// pinning at once keep each other's pins. The lock lives in a file of its own: the pins file is
// replaced on every change.
class PinsFileLock {
 public:
  // The lock file is created on first use; flock is retried on EINTR, and any other failure closes
  // the descriptor itself because the destructor never runs for a constructor that throws.
  explicit PinsFileLock(const fs::path& file) {
    const std::string path = file.string() + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw NativeErrorException("Cannot open " + path + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int error = errno;
        ::close(fd_);
        throw NativeErrorException("Cannot lock " + path + ": " + std::strerror(error));
      }
    }
  }
  // Closing the descriptor releases the flock.
  ~PinsFileLock() { ::close(fd_); }
  PinsFileLock(const PinsFileLock&) = delete;
  PinsFileLock& operator=(const PinsFileLock&) = delete;

 private:
  int fd_ = -1;
};

// Must run before PinsFileLock, whose lock file lives in this directory; the directory is set to
// owner-only on every call, also when it already existed.
fs::path pinsDirectory() {
  const fs::path directory = pinnedHostKeysFile().parent_path();
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) throw NativeErrorException("Cannot create " + directory.string() + ": " + ec.message());
  ::chmod(directory.c_str(), 0700);
  return directory;
}

// Appends through a new file of a unique name, renamed over the old one, so that a crash never
// leaves half a file. The caller holds the lock.
void appendPin(const std::string& alias, const PublicKey& key) {
  const fs::path file = pinnedHostKeysFile();
  std::string content;
  {
    std::ifstream in(file);
    std::stringstream existing;
    existing << in.rdbuf();
    content = existing.str();
  }
  // Keeps the new line from joining a last line that lacks its newline.
  if (!content.empty() && content.back() != '\n') content += '\n';
  content += alias + " " + key.type + " " + key.blob + "\n";
  std::string temporary = file.string() + ".XXXXXX";
  // mkostemp rewrites the X's in place, so `temporary` then holds the real name used by rename and
  // unlink.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw NativeErrorException("Cannot write in " + file.parent_path().string());
  // A short write counts as failure; fsync comes before the rename so the renamed file already
  // holds its data.
  const bool written =
      ::fchmod(fd, 0600) == 0 &&
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
      ::fsync(fd) == 0;
  ::close(fd);
  // On any failure the temporary is removed and the old pins file stays as it was.
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw NativeErrorException("Cannot write " + file.string());
  }
}

}  // namespace

// Only an absolute XDG_DATA_HOME is used; an unset, empty or relative value falls back to the home
// directory's .local/share.
fs::path pinnedHostKeysFile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const fs::path base = data && *data == '/' ? fs::path(data) : userHome() / ".local" / "share";
  return base / "com.torvane" / "sftp_known_hosts";
}

std::string hostKeyAlias(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName) {
  return projectId + "/" + zone + "/" + instanceName;
}

std::optional<PublicKey> pinnedHostKey(const std::string& alias) {
  std::lock_guard lock(pinsMutex);
  return findPin(alias);
}

// Order matters: directory, then file lock, then read and possibly append under both locks, so no
// other process can add a pin between the lookup and the write.
void verifyHostKey(const std::string& alias, const PublicKey& offered) {
  std::lock_guard lock(pinsMutex);
  pinsDirectory();
  const PinsFileLock fileLock(pinnedHostKeysFile());
  const auto pinned = findPin(alias);
  if (!pinned) {
    appendPin(alias, offered);
    logInfo("Pinned the " + offered.type + " host key of " + alias);
    return;
  }
  if (*pinned != offered) {
    throw NativeErrorException(
        "The host key of " + alias + " has changed (it offered a different " + offered.type +
        " key than the one first seen). Someone may be intercepting the connection. If the VM was "
        "recreated, remove its line from " +
        pinnedHostKeysFile().string());
  }
}

}  // namespace torvane::native
