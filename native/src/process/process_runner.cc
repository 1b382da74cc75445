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
#include <optional>
#include <sstream>

#include "native/src/process/child_exit.h"
#include "native/src/process/child_launch.h"
#include "native/src/process/pipe_write.h"
#include "native/src/process/unique_fd.h"

extern char** environ;

namespace torvane::native {
namespace {

using Clock = std::chrono::steady_clock;

// What is still in the pipes when the program has ended is read for this long at most: a
// descendant that holds them (a browser the CLI opened) may keep them open for ever.
constexpr auto kDrainGrace = std::chrono::milliseconds(200);
// A program that ran out of time gets this long to end on SIGTERM before its group is killed.
constexpr auto kTermGrace = std::chrono::seconds(2);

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

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

// The program's standard streams as this side sees them.
class Exchange {
 public:
  Exchange(Pipe& out, Pipe& err, Pipe& in, const std::optional<std::string>& input,
           ProcessResult& result)
      : out_(out.read), err_(err.read), in_(in.write), input_(input), result_(result) {
    if (in_.valid()) ::fcntl(in_.get(), F_SETFL, O_NONBLOCK);
  }

  // Moves data both ways until the program has ended; false when the deadline came first.
  bool untilExit(const ChildExit& child, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      pollfd fds[4];
      nfds_t count = 0;
      if (out_.valid()) fds[count++] = {out_.get(), POLLIN, 0};
      if (err_.valid()) fds[count++] = {err_.get(), POLLIN, 0};
      if (in_.valid()) fds[count++] = {in_.get(), POLLOUT, 0};
      const nfds_t streams = count;
      if (child.pollFd() >= 0) fds[count++] = {child.pollFd(), POLLIN, 0};
      if (::poll(fds, count, child.pollLimitMs(remainingMs(deadline))) < 0 && errno != EINTR) {
        return child.waitUntil(deadline);
      }
      for (nfds_t i = 0; i < streams; ++i) {
        if (fds[i].revents != 0) transfer(fds[i].fd);
      }
      if (child.ended()) return true;
    }
    return false;
  }

  // Reads what the ended program left in the pipes, without waiting for whoever else holds them.
  void drain() {
    in_.reset();
    const auto until = Clock::now() + kDrainGrace;
    for (UniqueFd* stream : {&out_, &err_}) {
      if (stream->valid()) ::fcntl(stream->get(), F_SETFL, O_NONBLOCK);
    }
    while ((out_.valid() || err_.valid()) && Clock::now() < until) {
      pollfd fds[2];
      nfds_t count = 0;
      if (out_.valid()) fds[count++] = {out_.get(), POLLIN, 0};
      if (err_.valid()) fds[count++] = {err_.get(), POLLIN, 0};
      if (::poll(fds, count, remainingMs(until)) <= 0) continue;
      for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents != 0) transfer(fds[i].fd);
      }
    }
  }

 private:
  void transfer(int fd) {
    if (fd == in_.get()) {
      writeInput();
      return;
    }
    UniqueFd& stream = fd == out_.get() ? out_ : err_;
    std::string& sink = fd == out_.get() ? result_.output : result_.errorOutput;
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      stream.reset();
    }
  }

  void writeInput() {
    const std::string& data = *input_;
    const ssize_t n = writeToPipe(in_.get(), data.data() + inputSent_, data.size() - inputSent_);
    if (n > 0) inputSent_ += static_cast<size_t>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    result_.inputRefused = n < 0;
    if (n < 0 || inputSent_ == data.size()) in_.reset();
  }

  UniqueFd& out_;
  UniqueFd& err_;
  UniqueFd& in_;
  const std::optional<std::string>& input_;
  ProcessResult& result_;
  size_t inputSent_ = 0;
};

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
                      {in.read.get(), out.write.get(), err.write.get()}, ChildTies::ownGroup);
  } catch (const ChildLaunchError& e) {
    result.started = false;
    result.errorOutput = e.what();
    return result;
  }
  out.write.reset();
  err.write.reset();
  in.read.reset();

  // The call ends when the program ends, not when the last holder of its pipes closes them.
  const ChildExit child(pid);
  Exchange exchange(out, err, in, options.input, result);
  if (!exchange.untilExit(child, Clock::now() + options.timeout)) {
    result.timedOut = true;
    child.signalGroup(SIGTERM);
    if (!child.waitUntil(Clock::now() + kTermGrace)) child.signalGroup(SIGKILL);
  }
  exchange.drain();
  const int status = child.reap();
  if (status < 0) {
    result.statusLost = std::strerror(errno);
  } else if (!result.timedOut && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (!result.timedOut && WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string ProcessResult::endDescription() const {
  if (!started) return "could not be started";
  if (timedOut) return "timed out";
  if (!statusLost.empty())
    return "ended, but its exit status could not be read (" + statusLost + ")";
  if (signal != 0) {
    const char* name = ::sigabbrev_np(signal);
    const char* meaning = ::sigdescr_np(signal);
    return "was killed by signal " + (name ? "SIG" + std::string(name) : std::to_string(signal)) +
           (meaning ? " (" + std::string(meaning) + ")" : "");
  }
  if (inputRefused && exitCode == 0) return "exited before it had read all of its input";
  return "exited with status " + std::to_string(exitCode);
}

}  // namespace torvane::native
