// The application's shutdown hooks, run once, in the order they were added.
#pragma once

#include <utility>
#include <vector>

namespace torvane::engine {

class ShutdownHooks {
 public:
  using Hook = void (*)(void*);

  void add(Hook hook, void* data);
  // Runs every hook added so far, once; hooks added while running are run as well.
  void run();

 private:
  std::vector<std::pair<Hook, void*>> hooks_;
};

}  // namespace torvane::engine
