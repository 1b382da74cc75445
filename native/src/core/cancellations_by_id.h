// Work that runs under an id the application chose, so that another call can cancel it: a
// transfer, a browser sign-in. Every method may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace torvane::native::core {

// `Flag` is default-constructible and has raise(), which the running work watches.
template <class Flag>
class CancellationsById {
 public:
  // Marks the id as running and gives its flag, raised when it is cancelled. A cancel that came
  // first (the two calls race on separate threads) counts.
  std::shared_ptr<const Flag> begin(uint32_t id) {
    std::lock_guard lock(mutex_);
    auto flag = std::make_shared<Flag>();
    if (cancelledFirst_.erase(id) > 0) flag->raise();
    ended_.erase(id);
    running_[id] = flag;
    return flag;
  }
  void end(uint32_t id) {
    std::lock_guard lock(mutex_);
    running_.erase(id);
    ended_.insert(id);
  }
  // Raises the flag of the running work of that id. For an id that already ended nothing happens,
  // so that a retry with the same id is not cancelled in advance.
  void cancel(uint32_t id) {
    std::lock_guard lock(mutex_);
    if (const auto it = running_.find(id); it != running_.end()) {
      it->second->raise();
    } else if (!ended_.contains(id)) {
      cancelledFirst_.insert(id);
    }
  }

 private:
  std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<Flag>> running_;
  std::set<uint32_t> ended_;
  std::set<uint32_t> cancelledFirst_;
};

// Registers the work of an id for its lifetime.
template <class Flag>
class RunningUnderId {
 public:
  RunningUnderId(CancellationsById<Flag>& registry, uint32_t id)
      : registry_(registry), id_(id), flag_(registry.begin(id)) {}
  ~RunningUnderId() { registry_.end(id_); }
  RunningUnderId(const RunningUnderId&) = delete;
  RunningUnderId& operator=(const RunningUnderId&) = delete;

  const Flag& flag() const { return *flag_; }

 private:
  CancellationsById<Flag>& registry_;
  uint32_t id_;
  std::shared_ptr<const Flag> flag_;
};

}  // namespace torvane::native::core
