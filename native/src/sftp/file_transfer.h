// Copies one file between this machine and a VM over SFTP, in one stream or several parallel
// ones, into a temporary file that replaces the target only when the copy is complete.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "native/src/core/progress_sink.h"
#include "torvane/schema/records.h"

namespace torvane::native::sftp {

struct TransferRequest {
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string source;       // remote for a download, local for an upload
  std::string destination;  // local for a download, remote for an upload
  unsigned streams = 1;
  core::ProgressSink<SftpProgress>* progress = nullptr;  // none: nothing is posted
  const std::atomic<bool>* cancelled = nullptr;          // none: not cancellable
};

// Both return the bytes copied. A download reads on to the file's end, also when the file grew
// while it was copied. A failure throws NativeErrorException; a cancelled transfer throws it
// with the text "Transfer cancelled".
uint64_t downloadFile(const TransferRequest& request);
uint64_t uploadFile(const TransferRequest& request);

}  // namespace torvane::native::sftp
