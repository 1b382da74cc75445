// The SFTP operations of one file view, over the local end of one instance's port-22 tunnel. The
// browser, its remote walk, the dual view's drops and the transfer queue reach the remote side
// only through this, so that tests can stand in for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/async/stream.h"
#include "torvane/schema/records_sftp.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::sftp {

// The native core's unsigned byte counts as signed ones; a larger count is the largest.
inline int64_t signedCount(uint64_t count) {
  constexpr auto kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(std::min(count, kLargest));
}

// Where a file view's SFTP calls go: the local end of the tunnel, and whom it leads to.
struct SftpEndpoint {
  // Always "localhost", the local end of the tunnel.
  std::string host = "localhost";
  int port = 0;
  std::string username;
  // The instance whose port-22 tunnel listens on `port`.
  state::InstanceRef instance;
};

class RemoteFiles {
 public:
  virtual ~RemoteFiles() = default;

  virtual const SftpEndpoint& endpoint() const = 0;

  // The folder's entries in the native core's order, each with its absolute path.
  virtual async::Future<wire::List<RemoteFileEntry>> listDir(std::string remotePath) = 0;
  virtual async::Future<void> makeDir(std::string remotePath) = 0;
  virtual async::Future<void> remove(std::string remotePath, bool isDir) = 0;
  // One stream each; the whole file is in place once they complete.
  virtual async::Future<void> upload(std::string localPath, std::string remotePath) = 0;
  virtual async::Future<void> download(std::string remotePath, std::string localPath) = 0;
  // Progress items, then the end once the file is complete, or a failure. `concurrency` absent
  // leaves the number of streams to the native core.
  virtual async::Stream<SftpProgress> uploadParallel(std::string localPath, std::string remotePath,
                                                     std::optional<uint8_t> concurrency,
                                                     uint32_t transferId) = 0;
  virtual async::Stream<SftpProgress> downloadParallel(std::string remotePath,
                                                       std::string localPath,
                                                       std::optional<uint8_t> concurrency,
                                                       uint32_t transferId) = 0;
  // Asks the native core to stop the running transfer of that id; its stream ends afterwards.
  // Never fails.
  virtual void cancelTransfer(uint32_t transferId) = 0;
};

}  // namespace torvane::app::features::sftp
