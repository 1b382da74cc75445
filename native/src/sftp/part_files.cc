#include "native/src/sftp/part_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/sftp/transfer_paths.h"

namespace torvane::native {
namespace {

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
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

std::string localDirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string partFileName(const std::string& directory, const std::string& name) {
  return joinRemotePath(directory, "." + name + ".torvane-" + randomSuffix());
}

LocalPartFile::LocalPartFile(std::string target) : target_(std::move(target)) {
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw NativeErrorException("Cannot write " + target_ + ": it is a directory");
  }
  const std::string directory = localDirectoryOf(target_);
  const std::string name = target_.substr(target_.rfind('/') + 1);
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    path_ = partFileName(directory, name);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    throw NativeErrorException("Cannot write in " + directory + ": " + std::strerror(errno));
  }
}

LocalPartFile::~LocalPartFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(path_.c_str());
}

void LocalPartFile::commit(mode_t mode) {
  const bool ok =
      ::fsync(fd_) == 0 && ::fchmod(fd_, mode & 0777 & ~currentUmask()) == 0 && ::close(fd_) == 0;
  fd_ = -1;
  if (!ok || ::rename(path_.c_str(), target_.c_str()) != 0) {
    throw NativeErrorException("Cannot write " + target_ + ": " + std::strerror(errno));
  }
  committed_ = true;
}

RemotePartFile::RemotePartFile(SftpSession& session, std::string target)
    : session_(session), target_(std::move(target)) {
  const auto waiting = session_.waitForServer();
  const std::string directory = remoteDirectoryOf(target_);
  const std::string name = remoteNameOf(target_);
  sftp_file file = nullptr;
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    path_ = partFileName(directory, name);
    file = sftp_open(session_.sftp(), path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!file && sftp_get_error(session_.sftp()) != SSH_FX_FILE_ALREADY_EXISTS &&
        sftp_get_error(session_.sftp()) != SSH_FX_FAILURE) {
      break;
    }
  }
  if (!file) throw NativeErrorException(session_.failure("Cannot write in " + directory));
  sftp_close(file);
}

RemotePartFile::~RemotePartFile() {
  if (committed_ || !session_.connected()) return;
  const auto waiting = session_.waitForServer();
  if (sftp_unlink(session_.sftp(), path_.c_str()) != SSH_OK) {
    logWarning("Could not remove the unfinished upload " + path_);
  }
}

void RemotePartFile::commit(mode_t mode) {
  const auto waiting = session_.waitForServer();
  if (sftp_chmod(session_.sftp(), path_.c_str(), mode & 0777) != SSH_OK) {
    throw NativeErrorException(session_.failure("Cannot set the mode of " + target_));
  }
  if (sftp_rename(session_.sftp(), path_.c_str(), target_.c_str()) == SSH_OK) {
    committed_ = true;
    return;
  }
  sftp_attributes existing = sftp_lstat(session_.sftp(), target_.c_str());
  if (!existing) throw NativeErrorException(session_.failure("Cannot write " + target_));
  const bool isDirectory = existing->type == SSH_FILEXFER_TYPE_DIRECTORY;
  sftp_attributes_free(existing);
  if (isDirectory) throw NativeErrorException("Cannot write " + target_ + ": it is a directory");
  const std::string aside = path_ + ".old";
  if (sftp_rename(session_.sftp(), target_.c_str(), aside.c_str()) != SSH_OK) {
    throw NativeErrorException(session_.failure("Cannot replace " + target_));
  }
  if (sftp_rename(session_.sftp(), path_.c_str(), target_.c_str()) != SSH_OK) {
    const std::string failure = session_.failure("Cannot replace " + target_);
    sftp_rename(session_.sftp(), aside.c_str(), target_.c_str());
    throw NativeErrorException(failure);
  }
  committed_ = true;
  if (sftp_unlink(session_.sftp(), aside.c_str()) != SSH_OK) {
    logWarning("Could not remove the replaced file " + aside);
  }
}

}  // namespace torvane::native
