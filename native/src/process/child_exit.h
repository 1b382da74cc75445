// Watches one child of ours until it ends, without reaping it before asked to: while it is not
// reaped its pid, and its process group, cannot belong to anyone else.
#pragma once

#include <sys/types.h>

#include <chrono>

#include "native/src/process/unique_fd.h"

namespace torvane::native::process {

class ChildExit {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ChildExit(pid_t pid);

  // A descriptor that polls readable once the child has ended; invalid where the kernel has none,
  // and then pollLimitMs() bounds each poll so that ended() is asked often enough.
  int pollFd() const { return pidFd_.get(); }
  int pollLimitMs(int wanted) const;
  bool ended() const;
  // Waits until the child ended or the deadline passed; returns whether it ended.
  bool waitUntil(Clock::time_point deadline) const;
  // Sends `signal` to the child's whole process group.
  void signalGroup(int signal) const;
  // Reaps the ended child: its wait status, or -1 with errno set when it cannot be had.
  int reap() const;

 private:
  pid_t pid_;
  UniqueFd pidFd_;
};

}  // namespace torvane::native::process
