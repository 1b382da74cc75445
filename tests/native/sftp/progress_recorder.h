#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "native/src/core/progress_sink.h"
#include "torvane/schema/records.h"

namespace torvane::native::testing {

// Takes the place of the host: every message posted to `port` is decoded and kept. Only one
// recorder at a time (the post function is process-wide).
class ProgressRecorder {
 public:
  ProgressRecorder();
  ~ProgressRecorder();

  // The sink a streaming operation posts into.
  core::ProgressSink<SftpProgress>& sink() { return *sink_; }
  std::vector<SftpProgress> items() const;
  // Called on the posting thread for every item, after it was kept.
  void onItem(std::function<void(const SftpProgress&)> callback);

 private:
  static bool post(int64_t port, void* message);

  mutable std::mutex mutex_;
  std::vector<SftpProgress> items_;
  std::function<void(const SftpProgress&)> callback_;
  std::unique_ptr<core::ProgressSink<SftpProgress>> sink_;
};

}  // namespace torvane::native::testing
