#include "native/src/core/shutdown.h"

#include <mutex>
#include <vector>

namespace torvane::native {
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

}  // namespace torvane::native
