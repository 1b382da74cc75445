/*
 * Stores shutdown callbacks and runs them in rounds; each hook is guarded, so a throwing hook is
 * logged and the remaining hooks still run.
 */
#include "shutdown_hooks.h"

#include "torvane/engine/callback_guard.h"

namespace torvane::engine {

void ShutdownHooks::add(Hook hook, void* data) {
  if (hook != nullptr) hooks_.emplace_back(hook, data);
}

void ShutdownHooks::run() {
  while (!hooks_.empty()) {
    auto pending = std::move(hooks_);
    hooks_.clear();
    for (auto [hook, data] : pending) {
      guard_callback("shutdown hook", [hook, data] { hook(data); });
    }
  }
}

}  // namespace torvane::engine
