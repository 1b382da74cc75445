#include "native/src/launches/detached_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/src/core/native_errors.h"
#include "native/src/process/process_runner.h"

extern char** environ;

namespace torvane::native {
namespace {

constexpr size_t kMostInput = 64 * 1024;

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace

void launchDetached(const std::vector<std::string>& argv, const std::optional<std::string>& input) {
  if (argv.empty()) throw NativeErrorException("Nothing to start");
  const auto program = findOnPath(argv[0]);
  if (!program) throw NativeErrorException(argv[0] + " was not found on PATH");
  if (input && input->size() > kMostInput)
    throw NativeErrorException("Too much input for " + argv[0]);

  Descriptor stdinRead;
  Descriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (devNull.get() < 0) throw NativeErrorException("Cannot open /dev/null");
  if (input) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw NativeErrorException("Cannot create a pipe");
    stdinRead.reset(fds[0]);
    Descriptor stdinWrite(fds[1]);
    // The pipe holds the whole input, so the program reads it whenever it likes.
    if (::write(stdinWrite.get(), input->data(), input->size()) !=
        static_cast<ssize_t>(input->size())) {
      throw NativeErrorException("Cannot pass the input to " + argv[0]);
    }
  } else {
    stdinRead.reset(::dup(devNull.get()));
  }
  int statusFds[2];
  if (::pipe2(statusFds, O_CLOEXEC) != 0) throw NativeErrorException("Cannot create a pipe");
  Descriptor statusRead(statusFds[0]);
  Descriptor statusWrite(statusFds[1]);

  // Prepared before fork: the children make only async-signal-safe calls.
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  const std::string path = *program;
  const int in = stdinRead.get();
  const int null = devNull.get();
  const int status = statusWrite.get();
  sigset_t noSignalsBlocked;
  sigemptyset(&noSignalsBlocked);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  const int resetSignals[] = {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD};

  const pid_t child = ::fork();
  if (child < 0)
    throw NativeErrorException(std::string("Cannot start ") + argv[0] + ": " +
                               std::strerror(errno));
  if (child == 0) {
    ::setsid();
    // _Fork, unlike fork, may be called here: it runs no fork handlers.
    const pid_t grandchild = ::_Fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (int s : resetSignals) ::sigaction(s, &defaultAction, nullptr);
    ::sigprocmask(SIG_SETMASK, &noSignalsBlocked, nullptr);
    // Everything else is closed; the status pipe closes itself when exec succeeds.
    if (status > 3) ::close_range(3, static_cast<unsigned>(status - 1), 0);
    ::close_range(static_cast<unsigned>(status + 1), ~0U, 0);
    ::execve(path.c_str(), argp.data(), environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(status, &error, sizeof error);
    ::_exit(127);
  }
  statusWrite.reset();
  int childStatus = 0;
  while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(statusRead.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (n == sizeof error) {
    throw NativeErrorException("Cannot start " + argv[0] + ": " + std::strerror(error));
  }
  if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) {
    throw NativeErrorException("Cannot start " + argv[0]);
  }
}

}  // namespace torvane::native
