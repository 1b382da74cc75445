/*
 * Runs one child on a detached thread that owns it until it is reaped. The thread pipes the
 * child's stdout and stderr into a shared buffer that keeps only the last 16 KiB, and records the
 * first "Listening on port" line it sees. Every field shared with callers sits under mutex_, and
 * each change notifies changed_. start() returns only after the launch has been recorded. Stopping
 * sends SIGTERM to the child's process group, then SIGKILL once a deadline passes; no signal is
 * sent after the child is reaped.
 */
#include "native/src/tunnels/tunnel_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "native/src/process/child_launch.h"
#include "native/src/tunnels/tunnel_output.h"

namespace torvane::native::tunnels {
namespace {

// Enough for the CLI's last error message; older chatter is dropped.
constexpr size_t kOutputKept = 16 * 1024;
// After a forced kill the kernel ends the child at once; this only bounds a stuck reap.
constexpr auto kKillWait = std::chrono::seconds(5);
// Without a pidfd the child's end is noticed by looking this often.
constexpr int kExitPollMs = 250;

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// WNOWAIT leaves the child unreaped. With WNOHANG, si_pid stays 0 while the child still runs. An
// error other than EINTR counts as ended, so the read loop stops instead of spinning.
bool childHasExited(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno != EINTR;
  }
  return info.si_pid == pid;
}

}  // namespace

// Blocking on launched_ means the caller sees either a set pid or a process already marked as
// ended.
std::shared_ptr<TunnelProcess> TunnelProcess::start(std::vector<std::string> argv,
                                                    std::vector<std::string> environment) {
  auto process = std::make_shared<TunnelProcess>(Private{});
  std::thread([process, argv = std::move(argv), environment = std::move(environment)]() mutable {
    process->run(std::move(argv), std::move(environment));
  }).detach();
  std::unique_lock lock(process->mutex_);
  process->changed_.wait(lock, [&] { return process->launched_; });
  return process;
}

void TunnelProcess::run(std::vector<std::string> argv, std::vector<std::string> environment) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  pid_t pid = -1;
  std::string launchError;
  if (::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0) {
    try {
      pid = process::launchChild(argv[0], argv, environment, {-1, out[1], err[1]},
                                 process::ChildTies::ownGroupDiesWithUs);
    } catch (const process::ChildLaunchError& e) {
      launchError = e.what();
    }
  } else {
    launchError = std::strerror(errno);
  }
  // The parent's write ends are closed so that reads see end-of-file once the child and its
  // descendants close theirs.
  closeIfOpen(out[1]);
  closeIfOpen(err[1]);

  // A failed launch is marked as ended with status -1, so waiters wake and exitDescription reports
  // "could not be started".
  if (pid <= 0) {
    closeIfOpen(out[0]);
    closeIfOpen(err[0]);
    std::lock_guard lock(mutex_);
    launched_ = true;
    exited_ = true;
    exitStatus_ = -1;
    output_ = "The tunnel process could not be started: " + launchError;
    changed_.notify_all();
    return;
  }

  // Called directly: the C library declares it without C linkage for C++ here.
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  {
    // pidFd is -1 when pidfd_open fails; the read loop then falls back to timed polling.
    std::lock_guard lock(mutex_);
    pid_ = pid;
    launched_ = true;
  }
  changed_.notify_all();
  readUntilExit(out[0], err[0], pidFd);
  if (pidFd >= 0) ::close(pidFd);
  reap();
}

void TunnelProcess::readUntilExit(int outFd, int errFd, int pidFd) {
  struct Stream {
    int fd;
    std::string partialLine;
  };
  Stream streams[2] = {{outFd, {}}, {errFd, {}}};
  // True when it read something.
  const auto readOnce = [this](Stream& stream) {
    char buffer[4096];
    const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
    if (n > 0) {
      consume(stream.partialLine, buffer, static_cast<size_t>(n));
      return true;
    }
    // End-of-file or a hard error closes the stream. EINTR and EAGAIN keep it open, and the call
    // still returns false.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) closeIfOpen(stream.fd);
    return false;
  };
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    // Up to two streams plus the pidfd.
    pollfd polled[3];
    Stream* polledStream[2] = {nullptr, nullptr};
    nfds_t count = 0;
    for (auto& stream : streams) {
      if (stream.fd < 0) continue;
      polledStream[count] = &stream;
      polled[count++] = {stream.fd, POLLIN, 0};
    }
    const nfds_t streamCount = count;
    if (pidFd >= 0) polled[count++] = {pidFd, POLLIN, 0};
    // With a pidfd, poll blocks until there is data or the child ends. Without one, it wakes every
    // 250 ms so childHasExited can be checked.
    if (::poll(polled, count, pidFd >= 0 ? -1 : kExitPollMs) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < streamCount; ++i) {
      if (polled[i].revents != 0) readOnce(*polledStream[i]);
    }
    // When a pidfd is used, its entry sits at index streamCount, right after the streams.
    const bool childEnded = pidFd >= 0 ? polled[streamCount].revents != 0 : childHasExited(pid_);
    if (childEnded) {
      // Whatever is already in the pipes is read; nothing more is waited for, since a
      // descendant of the child could hold them open forever.
      for (auto& stream : streams) {
        if (stream.fd < 0) continue;
        ::fcntl(stream.fd, F_SETFL, O_NONBLOCK);
        while (stream.fd >= 0 && readOnce(stream)) {
        }
        closeIfOpen(stream.fd);
      }
    }
  }
  // A final line without a newline is still parsed, so a "Listening on port [N]." left
  // unterminated at the end is found.
  for (auto& stream : streams) {
    if (!stream.partialLine.empty()) consume(stream.partialLine, "\n", 1);
  }
}

void TunnelProcess::consume(std::string& partialLine, const char* data, size_t length) {
  std::lock_guard lock(mutex_);
  output_.append(data, length);
  // For example, 16000 bytes held plus 1000 new bytes erases the oldest 616, leaving 16384.
  if (output_.size() > kOutputKept) output_.erase(0, output_.size() - kOutputKept);
  partialLine.append(data, length);
  size_t newline;
  bool found = false;
  while ((newline = partialLine.find('\n')) != std::string::npos) {
    const std::string line = partialLine.substr(0, newline);
    partialLine.erase(0, newline + 1);
    // Only the first port found is kept. Waiters are woken only when a port appears.
    if (!listeningPort_) {
      listeningPort_ = listeningPortIn(line);
      found = found || listeningPort_.has_value();
    }
  }
  if (found) changed_.notify_all();
}

void TunnelProcess::reap() {
  // Wait for the end without reaping, so that the pid stays ours while signals may be sent.
  siginfo_t info{};
  // Blocks until the child ends while leaving it a zombie. Until the reap below, which runs under
  // the same lock as signalGroup, the pid cannot be reused.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
  std::lock_guard lock(mutex_);
  int status = 0;
  // If waitpid does not return the pid, exitStatus_ keeps 0.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) exitStatus_ = status;
  exited_ = true;
  changed_.notify_all();
}

std::optional<uint16_t> TunnelProcess::waitForListeningPort(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Ending wins: a child that printed its port and then ended yields nullopt.
  changed_.wait_until(lock, deadline, [&] { return listeningPort_.has_value() || exited_; });
  if (exited_) return std::nullopt;
  return listeningPort_;
}

pid_t TunnelProcess::pid() const {
  std::lock_guard lock(mutex_);
  return pid_;
}

bool TunnelProcess::running() const {
  std::lock_guard lock(mutex_);
  return !exited_;
}

bool TunnelProcess::waitForEnd(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return exited_; });
}

void TunnelProcess::signalGroup(int signal) {
  // Only while the child is not reaped: its pid cannot belong to anyone else then.
  if (exited_ || pid_ <= 0) return;
  // The negative pid targets the whole group; if that fails, the child alone is signalled.
  if (::kill(-pid_, signal) != 0) ::kill(pid_, signal);
}

void TunnelProcess::requestStop() {
  std::lock_guard lock(mutex_);
  signalGroup(SIGTERM);
}

void TunnelProcess::finishStop(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // Returns at once if the child ended before the deadline. Otherwise it forces the child and
  // waits at most 5 s more.
  if (changed_.wait_until(lock, deadline, [&] { return exited_; })) return;
  signalGroup(SIGKILL);
  changed_.wait_for(lock, kKillWait, [&] { return exited_; });
}

// Split into two halves so that stopAll can signal every tunnel before waiting on any of them.
void TunnelProcess::stop(std::chrono::milliseconds grace) {
  requestStop();
  finishStop(Clock::now() + grace);
}

std::string TunnelProcess::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

std::string TunnelProcess::exitDescription() const {
  std::lock_guard lock(mutex_);
  if (!exited_) return "still running";
  if (exitStatus_ < 0) return "could not be started";
  if (WIFEXITED(exitStatus_)) return "exit status " + std::to_string(WEXITSTATUS(exitStatus_));
  if (WIFSIGNALED(exitStatus_)) return "killed by signal " + std::to_string(WTERMSIG(exitStatus_));
  return "ended";
}

}  // namespace torvane::native::tunnels
