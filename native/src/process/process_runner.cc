/*
 * Runs one program to its end. It resolves argv[0] on PATH and refuses to start during shutdown or
 * after a stop. It makes stdout and stderr pipes, plus a stdin pipe only when input is given, and
 * launches the program in its own process group. A StreamExchange then moves data until the
 * program exits or must be ended. An early end sends SIGTERM to the group, then SIGKILL if the
 * program outlives two seconds. The pipes are then drained, the child reaped and the rest of the
 * group awaited, and the status becomes exitCode or signal.
 */
#include "native/src/process/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "native/src/core/shutdown.h"
#include "native/src/process/child_exit.h"
#include "native/src/process/child_launch.h"
#include "native/src/process/process_group.h"
#include "native/src/process/stream_exchange.h"
#include "native/src/process/unique_fd.h"

extern char** environ;

namespace torvane::native::process {
namespace {

using Clock = std::chrono::steady_clock;

// A program that ran out of time gets this long to end on SIGTERM before its group is killed.
constexpr auto kTermGrace = std::chrono::seconds(2);

// Both ends are close-on-exec; launchChild places the child's ends on descriptors 0 to 2, so only
// those reach the program.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read.reset(fds[0]);
    write.reset(fds[1]);
    return true;
  }
};

}  // namespace

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  // A null environ yields only the overrides.
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    // An entry without '=' takes its whole text as its name.
    const auto name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Every entry whose name an override also has is dropped. For example, PATH=/bin with the
    // override {PATH, /opt} leaves only PATH=/opt, appended after the rest; a key given twice in
    // overrides is appended twice.
    for (const auto& [key, value] : overrides) replaced = replaced || key == name;
    if (!replaced) env.push_back(std::move(entry));
  }
  for (const auto& [key, value] : overrides) env.push_back(key + "=" + value);
  return env;
}

std::optional<std::string> findOnPath(const std::string& program) {
  // A name with a slash is taken as a path (relative to the working directory) and is only checked
  // for execute permission, not searched.
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH element means the working directory, so "PATH=:/bin" tries "./prog" first.
    if (dir.empty()) dir.push_back('.');
    const std::string candidate = dir + "/" + program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ProcessResult result;
  const auto executable = argv.empty() ? std::nullopt : findOnPath(argv[0]);
  if (!executable) {
    result.started = false;
    result.errorOutput = (argv.empty() ? std::string("(nothing)") : argv[0]) + ": not found";
    return result;
  }

  if (core::shutdownRequested()) {
    result.started = false;
    result.stoppedAtShutdown = true;
    result.errorOutput = argv[0] + ": not started, the native core is shutting down";
    return result;
  }

  if (options.stop && options.stop->raised()) {
    result.started = false;
    result.stoppedOnRequest = true;
    result.errorOutput = argv[0] + ": not started, it was stopped first";
    return result;
  }

  Pipe out, err, in;
  // Without input no stdin pipe is made, and the program's stdin is /dev/null.
  if (!out.open() || !err.open() || (options.input && !in.open())) {
    result.started = false;
    result.errorOutput = std::string("pipe: ") + std::strerror(errno);
    return result;
  }

  pid_t pid = -1;
  try {
    pid = launchChild(*executable, argv, environmentWith(options.environment),
                      {in.read.get(), out.write.get(), err.write.get()}, ChildTies::ownGroup);
  } catch (const ChildLaunchError& e) {
    result.started = false;
    result.errorOutput = e.what();
    return result;
  }
  // Our copies of the child's ends are closed. Then stdout and stderr reach end of file once every
  // holder has closed them, and writing stdin fails with EPIPE once the program stops reading.
  out.write.reset();
  err.write.reset();
  in.read.reset();

  // The call ends when the program ends, not when the last holder of its pipes closes them.
  const ChildExit child(pid);
  StreamExchange exchange(std::move(out.read), std::move(err.read), std::move(in.write),
                          options.input, result, options.onErrorOutput);
  // The timeout counts from here, after the launch.
  const auto end = exchange.untilExit(child, Clock::now() + options.timeout, options.stop);
  if (end != StreamExchange::End::exited) {
    result.timedOut = end == StreamExchange::End::deadline;
    result.stoppedAtShutdown = end == StreamExchange::End::shutdown;
    result.stoppedOnRequest = end == StreamExchange::End::stopped;
    // SIGTERM goes to the whole group, but only the program itself is awaited here; if it outlives
    // kTermGrace, the group gets SIGKILL.
    child.signalGroup(SIGTERM);
    if (!child.waitUntil(Clock::now() + kTermGrace)) child.signalGroup(SIGKILL);
  }
  exchange.drain();
  // Reaping comes after the signals: until it is reaped, the program's pid and group id cannot
  // name another process.
  const int status = child.reap();
  // What else of the group got the signal may end after the program: the call answers once
  // nothing of it is left.
  if (end != StreamExchange::End::exited) awaitGroupEnd(pid, kTermGrace);
  // exitCode is set only for a program that exited on its own, or for the stopped one that exited
  // 0. A program killed after a timeout or too much output keeps exitCode -1 and signal 0, and its
  // flag tells why.
  if (status < 0) {
    result.statusLost = std::strerror(errno);
  } else if (end == StreamExchange::End::exited && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (end == StreamExchange::End::stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    // It finished on its own as the request came: its work is done, and so it answers.
    result.stoppedOnRequest = false;
    result.exitCode = 0;
  } else if (end == StreamExchange::End::exited && WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

// The checks run in order of priority: for example, a program that timed out and printed too much
// reports only "timed out".
std::string ProcessResult::endDescription() const {
  if (!started) return "could not be started";
  if (timedOut) return "timed out";
  if (stoppedAtShutdown) return "was stopped: the native core is shutting down";
  if (stoppedOnRequest) return "was stopped on request";
  if (outputTooLong) {
    // kMostOutput >> 20 is 64, so this reads "more than 64 MiB".
    return "printed more than " + std::to_string(kMostOutput >> 20) +
           " MiB on its standard output and was stopped";
  }
  if (!statusLost.empty())
    return "ended, but its exit status could not be read (" + statusLost + ")";
  if (signal != 0) {
    // The abbreviation comes without "SIG" and is null for an unknown number, which is then
    // printed as a number. For example, signal 9 gives "was killed by signal SIGKILL (Killed)".
    const char* name = ::sigabbrev_np(signal);
    const char* meaning = ::sigdescr_np(signal);
    return "was killed by signal " + (name ? "SIG" + std::string(name) : std::to_string(signal)) +
           (meaning ? " (" + std::string(meaning) + ")" : "");
  }
  return "exited with status " + std::to_string(exitCode);
}

}  // namespace torvane::native::process
