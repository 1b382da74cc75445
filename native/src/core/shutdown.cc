#include "native/src/core/shutdown.h"

#include <mutex>
#include <vector>

namespace torvane::native {
namespace {

std::mutex& shutdownMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& shutdownWork() {
  static std::vector<std::function<void()>> work;
  return work;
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
