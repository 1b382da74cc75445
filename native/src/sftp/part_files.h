// The temporary files a transfer writes into, beside its target: renamed over the target only
// when complete, removed otherwise, so that a failed or cancelled transfer never leaves a
// truncated file in place of a good one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "native/src/sftp/sftp_session.h"

namespace torvane::native {

// A hidden name in the same directory: ".<name>.torvane-<16 hex digits>", with the name cut so
// that the whole stays within the 255 bytes a file name may have.
std::string partFileName(const std::string& directory, const std::string& name);
// Whether a file name has that form.
bool isPartFileName(std::string_view name);
// Part files left behind by a transfer that was killed: ours by their name, stale when unchanged
// for this long (a running transfer writes all the time, and fails when it cannot).
inline constexpr int64_t kStalePartFileSeconds = 15 * 60;

class LocalPartFile {
 public:
  // Throws NativeErrorException when the target's directory is missing or the target is one.
  // Removes the stale part files in that directory.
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
  // is used only by the thread that owns it, and removes the stale part files in the target's
  // directory (once in a while per directory: a folder upload sends many files into one).
  // `target`: the server's bytes.
  RemotePartFile(SftpSession& session, std::string target);
  ~RemotePartFile();
  RemotePartFile(const RemotePartFile&) = delete;
  RemotePartFile& operator=(const RemotePartFile&) = delete;

  const std::string& path() const { return path_; }
  void removeStaleNeighbours();
  // Applies `mode` and moves the file over the target, in one step where the server offers
  // posix-rename@openssh.com. Plain SFTP version 3 cannot rename over an existing file: there
  // the old one is moved aside first and put back when the move fails.
  void commit(mode_t mode);

 private:
  SftpSession& session_;
  std::string target_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace torvane::native
