/*
 * Tells when one child has ended. It uses a pidfd that polls readable at the child's end, or,
 * failing that, a non-reaping waitid check. ended() and waitUntil() may be asked any number of
 * times, because only reap() collects the status.
 */
#include "native/src/process/child_exit.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace torvane::native::process {
namespace {

// Without a pidfd the child's end is noticed by looking this often.
constexpr int kExitPollMs = 50;

}  // namespace

ChildExit::ChildExit(pid_t pid)
    : pid_(pid), pidFd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

int ChildExit::pollLimitMs(int wanted) const {
  return pidFd_.valid() ? wanted : std::min(wanted, kExitPollMs);
}

bool ChildExit::ended() const {
  if (pidFd_.valid()) {
    pollfd polled{pidFd_.get(), POLLIN, 0};
    return ::poll(&polled, 1, 0) > 0;
  }
  siginfo_t info{};
  // WNOWAIT leaves the child waitable, so reap() still finds its status. Any error but EINTR (such
  // as no such child) counts as ended, so waits do not spin for ever.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno != EINTR;
  }
  return info.si_pid == pid_;
}

bool ChildExit::waitUntil(Clock::time_point deadline) const {
  while (!ended()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // Each sleep lasts at most a second, and at most 50 ms without a pidfd, so the deadline is
    // overshot by little.
    const int wait = pollLimitMs(static_cast<int>(std::min<long long>(left, 1000)));
    if (pidFd_.valid()) {
      pollfd polled{pidFd_.get(), POLLIN, 0};
      ::poll(&polled, 1, wait);
    } else {
      ::usleep(static_cast<useconds_t>(wait) * 1000);
    }
  }
  return true;
}

void ChildExit::signalGroup(int signal) const {
  if (::kill(-pid_, signal) != 0) ::kill(pid_, signal);
}

int ChildExit::reap() const {
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  return done == pid_ ? status : -1;
}

}  // namespace torvane::native::process
