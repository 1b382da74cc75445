// The native end of a progress stream: items, then the end or one failure, posted to the sink's
// port.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "native/src/core/message_post.h"
#include "torvane/schema/codec.h"

namespace torvane::native::core {

// Parses the sink's port number as the application sent it (decimal digits).
int64_t parseSinkPort(const std::string& text);
// Posts the failure as the stream's error (a NativeErrorException) or fault (anything else).
void postStreamFailure(int64_t port, std::exception_ptr failure);

template <class T>
class ProgressSink {
 public:
  explicit ProgressSink(const std::string& port) : port_(parseSinkPort(port)) {}
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;

  // Safe from several threads; nothing is posted once the stream has ended.
  void add(const T& item) {
    std::lock_guard lock(mutex_);
    if (!closed_)
      postMessage(port_, Action::success, [&](wire::WireWriter& w) { wire::writeValue(w, item); });
  }
  void end() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    postMessage(port_, Action::endOfStream, [](wire::WireWriter&) {});
  }
  void fail(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    postStreamFailure(port_, failure);
  }

 private:
  int64_t port_;
  std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace torvane::native::core
