#include "native/src/core/shutdown.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace torvane::native::core {
namespace {

// Never destroyed: the host's exit handler runs the shutdown after static destructors of work
// registered later than it may have run.
std::mutex& shutdownMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::vector<std::function<void()>>& shutdownWork() {
  static auto* work = new std::vector<std::function<void()>>();
  return *work;
}
bool shutDown = false;
std::atomic<bool> requested{false};

int signalFd() {
  // Made once, kept for the life of the process: a waiter may poll it at any time.
  static const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

}  // namespace

void onShutdown(std::function<void()> work) {
  std::lock_guard lock(shutdownMutex());
  shutdownWork().push_back(std::move(work));
}

void runShutdown() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(shutdownMutex());
    if (shutDown) return;
    shutDown = true;
    work.swap(shutdownWork());
  }
  for (auto it = work.rbegin(); it != work.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      // Shutdown goes on whatever one step did.
    }
  }
}

void requestShutdownOfRunningWork() {
  requested.store(true);
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(signalFd(), &one, sizeof one);
}

bool shutdownRequested() {
  return requested.load();
}

int shutdownSignalFd() {
  return signalFd();
}

}  // namespace torvane::native::core
