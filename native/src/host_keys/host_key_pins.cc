/*
 * Keeps the pinned SSH host keys in one file under XDG_DATA_HOME (else ~/.local/share), one line
 * per pin, keyed by a "project/zone/instance" alias. Every public read or change goes through
 * withStore: it takes an in-process mutex, then an exclusive flock on a sibling ".lock" file,
 * merges in the former SFTP store, and passes the store's current text to the work. Changes are
 * written by replaceStore, which renames a fully written temporary file over the store.
 * verifyHostKey pins the first key it sees for an alias and afterwards refuses any key not already
 * pinned; forgetHostKeys removes an alias's pins and returns how many lines changed.
 */
#include "native/src/host_keys/host_key_pins.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>

#include "native/src/core/native_errors.h"
#include "native/src/files/whole_write.h"
#include "native/src/host_keys/key_digests.h"
#include "native/src/host_keys/known_hosts_lines.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/user_home.h"
#include "native/src/text/shown_names.h"
#include "torvane/schema/host_key_change.h"

namespace fs = std::filesystem;

namespace torvane::native::host_keys {
namespace {

// Makes this process's threads take turns before any of them reaches the file lock.
std::mutex pinsMutex;

// The file's text, or none when there is no such file. A file that is there but cannot be read
// throws: a store read in part must never be written back.
std::optional<std::string> readStore(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing store simply means no pins yet; any other open error throws.
    if (errno == ENOENT) return std::nullopt;
    throw core::NativeErrorException("Cannot read " + text::displayName(file.string()) + ": " +
                                     std::strerror(errno));
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    // A read interrupted by a signal is retried rather than taken as the end or as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      throw core::NativeErrorException("Cannot read " + text::displayName(file.string()) + ": " +
                                       std::strerror(error));
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n'; a last line without one still counts, and empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string withLine(std::string text, const std::string& line) {
  // Ensures the new line starts on a line of its own: "a" plus "b" gives "a\nb\n", and "" plus "b"
  // gives "b\n".
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + line + "\n";
}

std::vector<ssh_keys::PublicKey> keysIn(const std::string& text, const std::string& alias) {
  std::vector<ssh_keys::PublicKey> keys;
  for (const std::string& line : linesOf(text)) {
    if (pinsHost(line, alias)) keys.push_back(*pinnedKeyOf(line));
  }
  return keys;
}

// Held across reading the pins and writing them back, so that two instances of the application
// pinning at once keep each other's pins. The lock lives in a file of its own: the pins file is
// replaced on every change.
class PinsFileLock {
 public:
  explicit PinsFileLock(const fs::path& file) {
    const std::string path = file.string() + ".lock";
    // O_CREAT lets the first caller create the lock file, with owner-only permissions.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw core::NativeErrorException("Cannot open " + text::displayName(path) + ": " +
                                       std::strerror(errno));
    // Blocks until the other holder closes its descriptor, which releases the lock; a wait
    // interrupted by a signal is retried.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int error = errno;
        ::close(fd_);
        throw core::NativeErrorException("Cannot lock " + text::displayName(path) + ": " +
                                         std::strerror(error));
      }
    }
  }
  ~PinsFileLock() { ::close(fd_); }
  PinsFileLock(const PinsFileLock&) = delete;
  PinsFileLock& operator=(const PinsFileLock&) = delete;

 private:
  int fd_ = -1;
};

void makePinsDirectory() {
  const fs::path directory = pinnedHostKeysFile().parent_path();
  std::error_code ec;
  // An existing directory is not an error here; only a failure to create one throws.
  fs::create_directories(directory, ec);
  if (ec)
    throw core::NativeErrorException("Cannot create " + text::displayName(directory.string()) +
                                     ": " + ec.message());
  ::chmod(directory.c_str(), 0700);
}

// Writes a new file of a unique name and renames it over the old one, so that a crash never
// leaves half a file. The caller holds the lock.
void replaceStore(const std::string& content) {
  const fs::path file = pinnedHostKeysFile();
  std::string temporary = file.string() + ".XXXXXX";
  // mkostemp replaces the XXXXXX in `temporary` in place, so the later unlink and rename use the
  // real file name.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    throw core::NativeErrorException(
        files::writeFailure("in " + file.parent_path().string(), errno));
  try {
    // The mode is set before any content is written, so pins are never readable by others.
    if (::fchmod(fd, 0600) != 0)
      throw core::NativeErrorException(files::writeFailure(file.string(), errno));
    files::writeWhole(fd, content, file.string());
    // Flushed before the rename, so the file that replaces the store already holds its content on
    // disk.
    if (::fsync(fd) != 0)
      throw core::NativeErrorException(files::writeFailure(file.string(), errno));
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  // The temporary file sits in the same directory, so rename swaps it in whole; readers see either
  // the old store or the new one.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw core::NativeErrorException(files::writeFailure(file.string(), error));
  }
}

// Adds the pins of SFTP's former store that the shared one lacks, keeping every pin of both (a VM
// pinned differently in the two keeps both keys), then sets the former file aside, renamed. The
// caller holds the lock.
void takeInFormerPins() {
  const fs::path former = formerSftpPinsFile();
  const auto formerText = readStore(former);
  if (!formerText) return;
  // Merged into the current store text, so pins already in the shared store are kept.
  const std::string current = readStore(pinnedHostKeysFile()).value_or("");
  std::string merged = current;
  for (const std::string& line : linesOf(*formerText)) {
    const auto key = pinnedKeyOf(line);
    if (!key) continue;
    // The alias is the text before the first space or tab.
    const std::string alias = line.substr(0, line.find_first_of(" \t"));
    const auto known = keysIn(merged, alias);
    // A key already pinned for that alias is skipped, so running the merge again adds nothing.
    if (std::find(known.begin(), known.end(), *key) != known.end()) continue;
    if (!known.empty()) {
      logging::logWarning("Two different host keys are pinned for " + alias + "; both are kept");
    }
    merged = withLine(merged, pinLine(alias, *key));
  }
  // The store is rewritten only when the merge added lines.
  if (merged != current) replaceStore(merged);
  const fs::path setAside = former.string() + ".old";
  // After the rename the former file is gone, so later calls return at the missing-file check; if
  // the rename fails, the merge runs again next time and the duplicate check keeps it from adding
  // anything.
  if (::rename(former.c_str(), setAside.c_str()) != 0) {
    logging::logWarning("Cannot rename " + former.string() + ": " + std::strerror(errno));
    return;
  }
  logging::logInfo("Moved the SFTP host key pins into " + pinnedHostKeysFile().string());
}

// Runs `work` on the store's text with both locks held, once the former pins are in.
template <class Work>
auto withStore(Work work) {
  std::lock_guard lock(pinsMutex);
  makePinsDirectory();
  const PinsFileLock fileLock(pinnedHostKeysFile());
  takeInFormerPins();
  // The work runs while both locks are still held; a missing store reads as empty text.
  return work(readStore(pinnedHostKeysFile()).value_or(""));
}

std::string describedKey(const ssh_keys::PublicKey& key) {
  return keyKindName(key.type) + " key " + sha256Fingerprint(key);
}

std::string changeText(const std::string& alias, const std::vector<ssh_keys::PublicKey>& pinned,
                       const ssh_keys::PublicKey& offered) {
  std::string pins;
  for (const ssh_keys::PublicKey& key : pinned)
    pins += (pins.empty() ? "" : " or the ") + describedKey(key);
  return std::string(schema::kHostKeyChangedPrefix) + alias + " offered the " +
         describedKey(offered) + ", not the pinned " + pins +
         ". A VM that was re-created has a new key; otherwise someone may be intercepting the "
         "connection.";
}

}  // namespace

fs::path pinnedHostKeysFile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; an empty or relative value falls back to the home
  // directory.
  const fs::path base =
      data && *data == '/' ? fs::path(data) : ssh_keys::userHome() / ".local" / "share";
  return base / "com.torvane" / "ssh_known_hosts";
}

fs::path formerSftpPinsFile() {
  return pinnedHostKeysFile().parent_path() / "sftp_known_hosts";
}

std::string hostKeyAlias(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName) {
  return projectId + "/" + zone + "/" + instanceName;
}

std::vector<ssh_keys::PublicKey> pinnedHostKeys(const std::string& alias) {
  return withStore([&](const std::string& text) { return keysIn(text, alias); });
}

void verifyHostKey(const std::string& alias, const ssh_keys::PublicKey& offered) {
  withStore([&](const std::string& text) {
    const auto pinned = keysIn(text, alias);
    // With nothing pinned yet, the offered key is trusted and appended: pinning on first use.
    if (pinned.empty()) {
      replaceStore(withLine(text, pinLine(alias, offered)));
      logging::logInfo("Pinned the " + offered.type + " host key of " + alias);
      return;
    }
    // The offered key must match one of the pins; otherwise this throws the change text and leaves
    // the store as it was.
    if (std::find(pinned.begin(), pinned.end(), offered) == pinned.end()) {
      throw core::NativeErrorException(changeText(alias, pinned, offered));
    }
  });
}

std::size_t forgetHostKeys(const std::string& alias) {
  return withStore([&](const std::string& text) {
    std::size_t forgotten = 0;
    std::string kept;
    for (const std::string& line : linesOf(text)) {
      const auto left = withoutHost(line, alias);
      // A line counts as forgotten when withoutHost removes it (none) or returns it changed;
      // unchanged lines are kept as they are.
      if (!left || *left != line) ++forgotten;
      if (left) kept += *left + "\n";
    }
    // Nothing is written when no line matched, and the result is then 0.
    if (forgotten > 0) {
      replaceStore(kept);
      logging::logInfo("Forgot the pinned host keys of " + alias);
    }
    return forgotten;
  });
}

}  // namespace torvane::native::host_keys
