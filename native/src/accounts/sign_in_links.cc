/*
 * Keeps the sign-in links by id under one mutex. found stores a link, and ended drops it and
 * records the id; each wakes every waiter. await checks both, in that order, until the deadline or
 * shutdown.
 */
#include "native/src/accounts/sign_in_links.h"

#include <utility>

#include "native/src/core/shutdown.h"

namespace torvane::native::accounts {
namespace {

// How often a wait looks whether the native core is shutting down.
constexpr auto kShutdownCheck = std::chrono::milliseconds(200);

}  // namespace

SignInLinks& SignInLinks::shared() {
  static auto* links = new SignInLinks();
  return *links;
}

void SignInLinks::found(uint32_t id, std::string link) {
  {
    std::lock_guard lock(mutex_);
    // A link that arrives after its sign-in ended is dropped, so it cannot be handed to a later
    // waiter.
    if (ended_.contains(id)) return;
    links_.emplace(id, std::move(link));
  }
  changed_.notify_all();
}

void SignInLinks::ended(uint32_t id) {
  {
    std::lock_guard lock(mutex_);
    links_.erase(id);
    ended_.insert(id);
  }
  changed_.notify_all();
}

std::optional<std::string> SignInLinks::await(uint32_t id, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mutex_);
  while (!core::shutdownRequested() && std::chrono::steady_clock::now() < until) {
    if (const auto it = links_.find(id); it != links_.end()) return it->second;
    if (ended_.contains(id)) return std::nullopt;
    // Each sleep is bounded to 200 ms, so a shutdown is noticed even when nothing notifies.
    changed_.wait_for(lock, kShutdownCheck);
  }
  return std::nullopt;
}

}  // namespace torvane::native::accounts
