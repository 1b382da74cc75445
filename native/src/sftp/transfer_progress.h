// Progress of one transfer, added to by its streams, posted as SftpProgress items now and then.
#pragma once

#include <cstdint>
#include <mutex>

#include "native/src/core/progress_sink.h"
#include "torvane/schema/records.h"

namespace torvane::native::sftp {

class TransferProgress {
 public:
  // `sink` may be null (a transfer nobody watches).
  TransferProgress(core::ProgressSink<SftpProgress>* sink, uint64_t total);

  // Posts the starting point (0 of total).
  void begin();
  // Counts bytes copied; posts an item whenever enough has been added since the last one.
  void add(uint64_t bytes);
  // Posts the final count unless it was the last one posted.
  void finish();
  uint64_t transferred() const;

 private:
  void post();

  core::ProgressSink<SftpProgress>* sink_;
  uint64_t total_;
  uint64_t step_;
  mutable std::mutex mutex_;
  uint64_t transferred_ = 0;
  uint64_t lastPosted_ = 0;
  bool anyPosted_ = false;
};

}  // namespace torvane::native::sftp
