// A request, from another thread, that a running program be ended early: raised once, it stays
// raised, and a wait that polls its descriptor wakes at once.
#pragma once

#include <atomic>

#include "native/src/process/unique_fd.h"

namespace torvane::native::process {

class StopRequest {
 public:
  StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  void raise();
  bool raised() const { return raised_.load(); }
  // Polls readable once raised; invalid when the system gave no descriptor (raised() still
  // tells, at the next wake-up).
  int pollFd() const { return signal_.get(); }

 private:
  std::atomic<bool> raised_{false};
  UniqueFd signal_;
};

}  // namespace torvane::native::process
