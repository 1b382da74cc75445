#include "native/src/process/child_launch.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/src/process/unique_fd.h"

namespace torvane::native::process {
namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

// Everything the child needs, made before fork: after it only async-signal-safe calls are made.
struct Prepared {
  const char* program;
  std::vector<char*> argv;
  std::vector<char*> environment;
  int streams[3];
  ChildTies ties;
  pid_t parent;
  int status;  // write end of the status pipe: close-on-exec, so exec closes it
};

[[noreturn]] void fail(int status) noexcept {
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(status, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void becomeProgram(const Prepared& p) noexcept {
  // Moved above 2 first, so that no dup2 below can overwrite a descriptor still to be placed.
  const int status = ::fcntl(p.status, F_DUPFD_CLOEXEC, 3);
  if (status < 0) ::_exit(127);
  int moved[3];
  for (int i = 0; i < 3; ++i) {
    moved[i] = ::fcntl(p.streams[i], F_DUPFD, 3);
    if (moved[i] < 0) fail(status);
  }
  for (int i = 0; i < 3; ++i) {
    if (::dup2(moved[i], i) < 0) fail(status);
  }
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  // Ignored signals stay ignored across exec; handled ones would reach our handlers until then.
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &defaultAction, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Nothing but the three streams reaches the program.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    if (status > 3) ::close_range(3, static_cast<unsigned>(status - 1), 0);
    ::close_range(static_cast<unsigned>(status + 1), ~0U, 0);
  }
  ::execve(p.program, p.argv.data(), p.environment.data());
  fail(status);
}

[[noreturn]] void runChild(const Prepared& p) noexcept {
  switch (p.ties) {
    case ChildTies::ownGroupDiesWithUs:
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The starting thread may have ended before the signal was asked for.
      if (::getppid() != p.parent) ::_exit(127);
      [[fallthrough]];
    case ChildTies::ownGroup:
      ::setpgid(0, 0);
      becomeProgram(p);
    case ChildTies::detached: {
      ::setsid();
      // _Fork, unlike fork, may be called here: it runs no fork handlers.
      const pid_t grandchild = ::_Fork();
      if (grandchild < 0) fail(p.status);
      if (grandchild > 0) ::_exit(0);
      becomeProgram(p);
    }
  }
  ::_exit(127);
}

std::string reason(const std::string& program, int error) {
  return program + ": " + std::strerror(error);
}

}  // namespace

pid_t launchChild(const std::string& program, const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment, ChildStreams streams,
                  ChildTies ties) {
  UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (devNull.get() < 0) throw ChildLaunchError(reason(program, errno));
  int statusFds[2];
  if (::pipe2(statusFds, O_CLOEXEC) != 0) throw ChildLaunchError(reason(program, errno));
  UniqueFd statusRead(statusFds[0]);
  UniqueFd statusWrite(statusFds[1]);
  const auto orNull = [&](int fd) {
    return fd >= 0 ? fd : devNull.get();
  };
  const Prepared prepared{program.c_str(),
                          pointers(argv),
                          pointers(environment),
                          {orNull(streams.input), orNull(streams.output), orNull(streams.errors)},
                          ties,
                          ::getpid(),
                          statusWrite.get()};

  // No signal handler of ours may run in the child before it has reset them all.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) runChild(prepared);
  const int forkError = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) throw ChildLaunchError(reason(program, forkError));
  // Also from this side, so that a signal to the group cannot miss a child not yet in it.
  if (ties != ChildTies::detached) ::setpgid(pid, pid);
  statusWrite.reset();

  int error = 0;
  ssize_t n;
  while ((n = ::read(statusRead.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  const bool started = n == 0;
  if (ties == ChildTies::detached || !started) {
    // The go-between of a detached start, or a child whose exec failed: reaped at once.
    int childStatus = 0;
    while (::waitpid(pid, &childStatus, 0) < 0 && errno == EINTR) {
    }
    if (started && (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0)) {
      throw ChildLaunchError(program + ": the start went wrong");
    }
  }
  if (!started) {
    throw ChildLaunchError(n == sizeof error ? reason(program, error)
                                             : program + ": the start went wrong");
  }
  return ties == ChildTies::detached ? 0 : pid;
}

}  // namespace torvane::native::process
