// The temporary files a transfer writes into, beside its target: renamed over the target only
// when complete, removed otherwise, so that a failed or cancelled transfer never leaves a
// truncated file in place of a good one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "native/src/sftp/sftp_session.h"

namespace torvane::native {

// A hidden name in the same directory: ".<name>.torvane-<random>".
std::string partFileName(const std::string& directory, const std::string& name);

class LocalPartFile {
 public:
  // Throws NativeErrorException when the target's directory is missing or the target is one.
  explicit LocalPartFile(std::string target);
  ~LocalPartFile();
  LocalPartFile(const LocalPartFile&) = delete;
  LocalPartFile& operator=(const LocalPartFile&) = delete;

  int fd() const { return fd_; }
  // Flushes to disk, applies `mode` (less the umask) and renames over the target.
  void commit(mode_t mode);

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

class RemotePartFile {
 public:
  // Creates the file (empty, owner-only) through `session`, which must outlive this object and
  // is used only by the thread that owns it.
  RemotePartFile(SftpSession& session, std::string target);
  ~RemotePartFile();
  RemotePartFile(const RemotePartFile&) = delete;
  RemotePartFile& operator=(const RemotePartFile&) = delete;

  const std::string& path() const { return path_; }
  // Applies `mode` and moves the file over the target (SFTP version 3 cannot rename over an
  // existing file: the old one is moved aside first and put back when the move fails).
  void commit(mode_t mode);

 private:
  SftpSession& session_;
  std::string target_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace torvane::native
