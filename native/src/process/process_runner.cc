#include "native/src/process/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "native/src/process/child_launch.h"
#include "native/src/process/pipe_write.h"

extern char** environ;

namespace torvane::native {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
};

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

// Ends the whole group: a polite signal first, then a forced one.
void killGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 20; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::usleep(50'000);
  }
  ::kill(-pid, SIGKILL);
}

}  // namespace

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    const auto name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : overrides) replaced = replaced || key == name;
    if (!replaced) env.push_back(std::move(entry));
  }
  for (const auto& [key, value] : overrides) env.push_back(key + "=" + value);
  return env;
}

std::optional<std::string> findOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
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

  Pipe out, err, in;
  if (!out.open() || !err.open() || (options.input && !in.open())) {
    result.started = false;
    result.errorOutput = std::string("pipe: ") + std::strerror(errno);
    return result;
  }

  pid_t pid = -1;
  try {
    pid = launchChild(*executable, argv, environmentWith(options.environment),
                      {options.input ? in.read : -1, out.write, err.write}, ChildTies::ownGroup);
  } catch (const ChildLaunchError& e) {
    result.started = false;
    result.errorOutput = e.what();
    return result;
  }
  out.closeWrite();
  err.closeWrite();
  in.closeRead();

  size_t inputSent = 0;
  if (!options.input) in.closeWrite();
  if (in.write >= 0) ::fcntl(in.write, F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + options.timeout;
  while (out.read >= 0 || err.read >= 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (out.read >= 0) fds[count++] = {out.read, POLLIN, 0};
    if (err.read >= 0) fds[count++] = {err.read, POLLIN, 0};
    if (in.write >= 0) fds[count++] = {in.write, POLLOUT, 0};
    if (::poll(fds, count, remainingMs(deadline)) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in.write) {
        const std::string& data = *options.input;
        const ssize_t n = writeToPipe(in.write, data.data() + inputSent, data.size() - inputSent);
        if (n > 0) inputSent += static_cast<size_t>(n);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        result.inputRefused = n < 0;
        if (n < 0 || inputSent == data.size()) in.closeWrite();
        continue;
      }
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out.read ? result.output : result.errorOutput;
      if (n > 0) {
        sink.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        (fds[i].fd == out.read ? out : err).closeRead();
      }
    }
  }
  in.closeWrite();

  int status = 0;
  // A program that closed its output may still be running: the deadline holds for it too.
  while (!result.timedOut) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.statusLost = std::strerror(errno);
      break;
    }
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    ::usleep(10'000);
  }
  if (result.timedOut) {
    killGroup(pid);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!result.timedOut && result.statusLost.empty() && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

std::string ProcessResult::endDescription() const {
  if (!started) return "could not be started";
  if (timedOut) return "timed out";
  if (!statusLost.empty())
    return "ended, but its exit status could not be read (" + statusLost + ")";
  if (inputRefused && exitCode == 0) return "exited before it had read all of its input";
  return "exited with status " + std::to_string(exitCode);
}

}  // namespace torvane::native
