/*
 * Creates hidden part files beside a download's or upload's target, receives the copy there, and
 * on commit renames the part file over the target; each destructor removes a part file that was
 * not committed. Part names end in a marker and 16 hex digits that isPartFileName recognizes, so
 * stale ones older than kStalePartFileSeconds are swept: locally on every LocalPartFile, remotely
 * at most once per directory every ten minutes. The RemotePartFile constructors differ only in how
 * the file is made, by a blocking open or by an open request on a caller's pipeline that then
 * keeps the handle. Replacement uses posix-rename when the server offers it, then plain rename,
 * then moving the old target aside.
 */
#include "native/src/sftp/part_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/sftp/remote_directory.h"
#include "native/src/sftp/sftp_pipeline.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/sftp/unfinished_downloads.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

// One generator for the process, seeded once and shared by all threads under the mutex; "%016llx"
// zero-pads to exactly 16 hex digits, filling the 17-byte buffer with its terminator.
std::string randomSuffix() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

// The process's umask, read without changing it (umask() would, for every thread).
mode_t currentUmask() {
  // The value after "Umask:" is octal; stoul skips the tab before it, so "Umask:\t0022" gives 022,
  // and 022 is also used when no such line is found.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// "/a/b" gives "/a"; a file directly under the root, "/b", gives "/".
std::string localDirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr size_t kLongestFileName = 255;
constexpr std::string_view kMarker = ".torvane-";
constexpr size_t kSuffixLength = 16;
// The name a replaced file has while it is moved aside: not a part file's, so that a copy left
// there when the connection ends halfway is never taken for a stale part file.
constexpr std::string_view kAsideMarker = ".torvane-old-";

// Removes the stale part files in a local directory, except `own`.
void removeStaleLocalPartFiles(const std::string& directory, const std::string& own) {
  // The deleter closes the directory stream on every return path.
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, Closer> dir(::opendir(directory.c_str()));
  if (!dir) return;
  // Age is judged by this machine's clock; lstat with S_ISREG leaves links and directories with
  // part-like names alone, and a directory that cannot be opened or a failed unlink is skipped
  // silently.
  const auto now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!isPartFileName(name) || name == own) continue;
    const std::string path = joinRemotePath(directory, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        now - st.st_mtime < kStalePartFileSeconds) {
      continue;
    }
    if (::unlink(path.c_str()) == 0)
      logging::logInfo("Removed the unfinished download " + text::displayName(path));
  }
}

// When each remote directory was last cleared of stale part files.
std::mutex clearedMutex;
// Entries are never removed; a default time point marks a directory never cleared.
std::map<std::string, std::chrono::steady_clock::time_point> cleared;
constexpr auto kClearAgainAfter = std::chrono::minutes(10);

// The time is stored before any sweep runs, so concurrent callers for one directory see it as done
// and only one sweeps; a sweep that fails still counts.
bool dueForClearing(const std::string& directory) {
  std::lock_guard lock(clearedMutex);
  const auto now = std::chrono::steady_clock::now();
  auto& last = cleared[directory];
  if (last != std::chrono::steady_clock::time_point{} && now - last < kClearAgainAfter) {
    return false;
  }
  last = now;
  return true;
}

// ".<name><marker><16 hex digits>", the name cut so that the whole fits in a file name.
std::string hiddenName(const std::string& directory, const std::string& name,
                       std::string_view marker) {
  // The name keeps at most 255 bytes minus the leading dot, marker and suffix: 229 bytes with the
  // 9-byte part marker, 225 with the 13-byte aside marker.
  size_t keep = std::min(name.size(), kLongestFileName - 1 - marker.size() - kSuffixLength);
  // Not inside a UTF-8 sequence.
  while (keep > 0 && keep < name.size() &&
         (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
    // Steps back over UTF-8 continuation bytes, so the cut drops a partial character instead of
    // splitting it.
    --keep;
  }
  return joinRemotePath(directory,
                        "." + name.substr(0, keep) + std::string(marker) + randomSuffix());
}

}  // namespace

std::string partFileName(const std::string& directory, const std::string& name) {
  return hiddenName(directory, name, kMarker);
}

bool isPartFileName(std::string_view name) {
  // Requires a leading dot, 16 lowercase hex digits at the end and the marker right before them,
  // so at least 26 bytes; uppercase hex never matches.
  if (name.size() < 1 + kMarker.size() + kSuffixLength || name.front() != '.') return false;
  const auto suffix = name.substr(name.size() - kSuffixLength);
  const bool hex = std::all_of(suffix.begin(), suffix.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  return hex &&
         name.substr(name.size() - kSuffixLength - kMarker.size(), kMarker.size()) == kMarker;
}

// A directory target is refused before any data is copied rather than at the rename in commit.
LocalPartFile::LocalPartFile(std::string target) : target_(std::move(target)) {
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw core::NativeErrorException("Cannot write " + text::displayName(target_) +
                                     ": it is a directory");
  }
  const std::string directory = localDirectoryOf(target_);
  const std::string name = target_.substr(target_.rfind('/') + 1);
  // Up to eight names are tried; O_EXCL never reuses an existing file, only EEXIST leads to
  // another name, and any other error stops at once and is reported with its errno.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    path_ = partFileName(directory, name);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    throw core::NativeErrorException("Cannot write in " + text::displayName(directory) + ": " +
                                     std::strerror(errno));
  }
  // The sweep skips this part file by name, as it was just made and would otherwise be judged by
  // age alone.
  noteUnfinishedDownload(path_);
  removeStaleLocalPartFiles(directory, path_.substr(path_.rfind('/') + 1));
}

// Also runs after a failed commit, so a part file never outlives an unfinished copy.
LocalPartFile::~LocalPartFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(path_.c_str());
}

// The mode is masked to permission bits and by the umask, as a newly created file would be; fd_ is
// cleared whatever happens so the destructor does not close it twice, and on a failed rename
// committed_ stays false so the destructor unlinks the part file.
void LocalPartFile::commit(mode_t mode) {
  const bool ok =
      ::fsync(fd_) == 0 && ::fchmod(fd_, mode & 0777 & ~currentUmask()) == 0 && ::close(fd_) == 0;
  fd_ = -1;
  if (!ok || ::rename(path_.c_str(), target_.c_str()) != 0) {
    throw core::NativeErrorException("Cannot write " + text::displayName(target_) + ": " +
                                     std::strerror(errno));
  }
  committed_ = true;
}

// Tunnel, user and cancel flag are kept so the destructor can lease another connection; `make`
// returns false on a name collision to try another name and throws for anything else.
RemotePartFile::RemotePartFile(SftpLease& lease, std::string target,
                               const std::atomic<bool>* cancelled,
                               const std::function<bool(const std::string& path)>& make)
    : session_(lease.session()),
      tunnel_(lease.tunnel()),
      user_(lease.user()),
      cancelled_(cancelled),
      target_(std::move(target)) {
  const auto waiting = session_.waitForServer();
  const std::string directory = remoteDirectoryOf(target_);
  const std::string name = remoteNameOf(target_);
  bool made = false;
  for (int attempt = 0; attempt < 8 && !made; ++attempt) {
    path_ = partFileName(directory, name);
    made = make(path_);
  }
  if (!made)
    throw core::NativeErrorException(
        session_.failure("Cannot write in " + text::displayName(directory)));
  // The sweep runs after the part file exists, since its modification time stands for the server's
  // current time.
  if (dueForClearing(directory)) removeStaleNeighbours();
}

RemotePartFile::RemotePartFile(SftpLease& lease, std::string target,
                               const std::atomic<bool>* cancelled)
    : RemotePartFile(lease, std::move(target), cancelled, [&](const std::string& path) {
        // The file is created empty with O_EXCL and closed at once; SSH_FX_FAILURE is treated as a
        // collision too, so a generic failure also moves on to another name within the eight
        // attempts.
        sftp_session sftp = lease.sftp();
        if (sftp_file file = sftp_open(sftp, path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600)) {
          sftp_close(file);
          return true;
        }
        const int error = sftp_get_error(sftp);
        if (error == SSH_FX_FILE_ALREADY_EXISTS || error == SSH_FX_FAILURE) return false;
        throw core::NativeErrorException(lease.session().failure(
            "Cannot write in " + text::displayName(remoteDirectoryOf(path))));
      }) {}

RemotePartFile::RemotePartFile(SftpLease& lease, std::string target,
                               const std::atomic<bool>* cancelled, SftpPipeline& pipeline)
    : RemotePartFile(lease, std::move(target), cancelled, [&](const std::string& path) {
        // The open is answered before anything else is sent, so the reply must carry this id; on
        // success the pipeline adopts the handle, and the writes that follow go to this part file
        // without a second open.
        const uint32_t id =
            pipeline.sendOpenForWriting(path, SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_EXCL, 0600);
        const auto reply = pipeline.nextReply();
        if (reply.id != id)
          throw core::NativeErrorException("The SFTP server answered out of turn");
        if (reply.isHandle()) {
          pipeline.useHandle(reply.handle);
          return true;
        }
        if (reply.isData || reply.isName()) {
          throw core::NativeErrorException("The SFTP server sent a malformed answer");
        }
        if (reply.status == SSH_FX_FILE_ALREADY_EXISTS || reply.status == SSH_FX_FAILURE) {
          return false;
        }
        throw core::NativeErrorException(
            statusFailure("Cannot write in " + text::displayName(remoteDirectoryOf(path)), reply));
      }) {}

// Stale by the server's clock: the part file just made tells what time it is there.
void RemotePartFile::removeStaleNeighbours() {
  // Without the part file's own modification time no sweep is made; entries that are this file,
  // directories, links, without a time or younger than the limit are kept, a failed unlink is
  // skipped silently, and listing errors only log a warning.
  const std::string directory = remoteDirectoryOf(path_);
  const std::string own = remoteNameOf(path_);
  try {
    const std::unique_ptr<sftp_attributes_struct, decltype(&sftp_attributes_free)> made(
        sftp_lstat(session_.sftp(), path_.c_str()), &sftp_attributes_free);
    if (!made || !(made->flags & SSH_FILEXFER_ATTR_ACMODTIME)) return;
    const int64_t now = made->mtime;
    for (const auto& entry : readServerEntries(session_, directory, text::displayName(directory))) {
      if (!isPartFileName(entry.name) || entry.name == own || entry.isDirectory() ||
          entry.isLink() || !entry.modified ||
          now - static_cast<int64_t>(*entry.modified) < kStalePartFileSeconds) {
        continue;
      }
      const std::string stale = joinRemotePath(directory, entry.name);
      if (sftp_unlink(session_.sftp(), stale.c_str()) == SSH_OK) {
        logging::logInfo("Removed the unfinished upload " + text::displayName(stale));
      }
    }
  } catch (const core::NativeErrorException& e) {
    logging::logWarning("Could not look for unfinished uploads in " + text::displayName(directory) +
                        ": " + e.what());
  }
}

// A broken session is not tried; a missing file counts as removed, but only while the session is
// still connected, since a lost connection can also make the unlink fail.
bool RemotePartFile::removedThrough(SftpSession& session) const {
  if (!session.connected() || !session.breakReason().empty()) return false;
  const auto waiting = session.waitForServer();
  return sftp_unlink(session.sftp(), path_.c_str()) == SSH_OK ||
         (session.connected() && sftp_get_error(session.sftp()) == SSH_FX_NO_SUCH_FILE);
}

// Tries the transfer's own session first, then a fresh lease from the pool for the same tunnel and
// user; every failure ends in a logged warning, never an exception out of the destructor.
RemotePartFile::~RemotePartFile() {
  if (committed_ || removedThrough(session_)) return;
  std::string reason;
  try {
    SftpLease other = SftpConnectionPool::shared().acquire(tunnel_, user_, cancelled_);
    if (removedThrough(other.session())) return;
    reason = other.session().failure("the server refused");
  } catch (const std::exception& e) {
    reason = e.what();
  }
  logging::logWarning("Could not remove the unfinished upload " + text::displayName(path_) + ": " +
                      reason);
}

// Only the permission bits are set; the umask is not applied, unlike the local commit.
void RemotePartFile::commit(mode_t mode) {
  const auto waiting = session_.waitForServer();
  if (sftp_chmod(session_.sftp(), path_.c_str(), mode & 0777) != SSH_OK) {
    throw core::NativeErrorException(
        session_.failure("Cannot set the mode of " + text::displayName(target_)));
  }
  replaceTarget();
}

// posix-rename replaces the target in one step; its reply is read at once and must match the
// request id.
void RemotePartFile::replaceTarget() {
  const auto waiting = session_.waitForServer();
  if (sftp_extension_supported(session_.sftp(), "posix-rename@openssh.com", "1")) {
    SftpPipeline pipeline(session_, 4096);
    const uint32_t id = pipeline.sendPosixRename(path_, target_);
    const auto reply = pipeline.nextReply();
    if (reply.id != id) throw core::NativeErrorException("The SFTP server answered out of turn");
    if (reply.isData || reply.isName() || reply.status != SSH_FX_OK) {
      throw core::NativeErrorException(
          statusFailure("Cannot replace " + text::displayName(target_), reply));
    }
    committed_ = true;
    return;
  }
  if (sftp_rename(session_.sftp(), path_.c_str(), target_.c_str()) == SSH_OK) {
    committed_ = true;
    return;
  }
  // Reached when plain rename fails; an absent target means the rename failed for another reason,
  // which is thrown.
  sftp_attributes existing = sftp_lstat(session_.sftp(), target_.c_str());
  if (!existing)
    throw core::NativeErrorException(
        session_.failure("Cannot write " + text::displayName(target_)));
  const bool isDirectory = existing->type == SSH_FILEXFER_TYPE_DIRECTORY;
  sftp_attributes_free(existing);
  if (isDirectory)
    throw core::NativeErrorException("Cannot write " + text::displayName(target_) +
                                     ": it is a directory");
  const std::string aside =
      hiddenName(remoteDirectoryOf(target_), remoteNameOf(target_), kAsideMarker);
  // The old target is moved aside under a name that is never swept as a part file; if moving the
  // part file in then fails, the old target is renamed back before the failure is thrown.
  if (sftp_rename(session_.sftp(), target_.c_str(), aside.c_str()) != SSH_OK) {
    throw core::NativeErrorException(
        session_.failure("Cannot replace " + text::displayName(target_)));
  }
  if (sftp_rename(session_.sftp(), path_.c_str(), target_.c_str()) != SSH_OK) {
    const std::string failure = session_.failure("Cannot replace " + text::displayName(target_));
    sftp_rename(session_.sftp(), aside.c_str(), target_.c_str());
    throw core::NativeErrorException(failure);
  }
  // Set once the part file sits at the target, so the destructor removes nothing; a leftover aside
  // copy only logs a warning.
  committed_ = true;
  if (sftp_unlink(session_.sftp(), aside.c_str()) != SSH_OK) {
    logging::logWarning("Could not remove the replaced file " + text::displayName(aside));
  }
}

}  // namespace torvane::native::sftp
