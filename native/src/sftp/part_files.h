// The temporary files a transfer writes into, beside its target: renamed over the target only
// when complete, removed otherwise, so that a failed or cancelled transfer never leaves a
// truncated file in place of a good one.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include <functional>

#include "native/src/sftp/sftp_connection_pool.h"
#include "native/src/sftp/sftp_pipeline.h"
#include "native/src/sftp/sftp_session.h"

namespace torvane::native::sftp {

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
  // Notes the part file for the next run (unfinished_downloads.h) and removes the stale part
  // files in that directory.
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
  // Creates the file (empty, owner-only) through the lease's session, which must outlive this
  // object and is used only by the thread that owns it, and removes the stale part files in the
  // target's directory (once in a while per directory: a folder upload sends many files into
  // one). `target`: the server's bytes. `cancelled`: the transfer's cancel flag (may be null).
  RemotePartFile(SftpLease& lease, std::string target, const std::atomic<bool>* cancelled);
  // The same, with the file made by opening it for writing through `pipeline` (nothing in
  // flight), whose later requests are then on the open file: one round trip where the above
  // takes two, and one more for the opening of the data.
  RemotePartFile(SftpLease& lease, std::string target, const std::atomic<bool>* cancelled,
                 SftpPipeline& pipeline);
  // Unless committed, removes the file: through the lease's session while that still works,
  // else (a cancel or a stall cut it) through another session of the same tunnel. A cancelled
  // transfer's removal waits only while the server answers.
  ~RemotePartFile();
  RemotePartFile(const RemotePartFile&) = delete;
  RemotePartFile& operator=(const RemotePartFile&) = delete;

  const std::string& path() const { return path_; }
  void removeStaleNeighbours();
  // Applies `mode` and moves the file over the target, in one step where the server offers
  // posix-rename@openssh.com. Plain SFTP version 3 cannot rename over an existing file: there
  // the old one is moved aside first and put back when the move fails.
  void commit(mode_t mode);
  // The same, for a file whose mode is already set.
  void replaceTarget();

 private:
  // `make` makes the part file at `path`, empty and owner-only; false: the name is taken.
  // Throws NativeErrorException.
  RemotePartFile(SftpLease& lease, std::string target, const std::atomic<bool>* cancelled,
                 const std::function<bool(const std::string& path)>& make);
  // Whether the file is gone after an attempt through `session`.
  bool removedThrough(SftpSession& session) const;

  SftpSession& session_;
  tunnels::TunnelOwner tunnel_;
  std::string user_;
  const std::atomic<bool>* cancelled_;
  std::string target_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace torvane::native::sftp
