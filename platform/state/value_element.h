// The state of a provider that holds a value and tells of its changes.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/state/element.h"
#include "platform/state/value_equality.h"

namespace torvane::state::detail {

// An element holding a value of type T (or the failure of its last computation) and telling
// dependants and listeners when it changes.
template <class T>
class ValueElement : public ElementBase {
 public:
  using Listener = std::function<void(const T& previous, const T& next)>;

  using ElementBase::ElementBase;

  // The value, computed if needed; rethrows the failure of the computation.
  T readValue() {
    ensureFresh();
    if (error_) std::rethrow_exception(error_);
    if (!value_) throw async::StateError("Provider " + name() + " has no value yet");
    return *value_;
  }

  const std::shared_ptr<const T>& current() const { return value_; }
  const std::exception_ptr& error() const { return error_; }

  Subscription addListener(Listener listener) {
    ensureFresh();
    const std::uint64_t id = ++lastListenerId_;
    listeners_.emplace(id, std::make_shared<Listener>(std::move(listener)));
    listenerAdded();
    return Subscription(weak_from_this(), id);
  }

  void removeListener(std::uint64_t listenerId) override {
    if (listeners_.erase(listenerId) > 0) listenerRemoved();
  }

  // A value set from outside the computation, by a notifier.
  virtual void assign(T next) { setValue(std::move(next)); }

 protected:
  // Replaces the value; dependants and listeners hear of it only when it differs.
  void setValue(T next) {
    std::shared_ptr<const T> nextValue = std::make_shared<const T>(std::move(next));
    const bool hadError = error_ != nullptr;
    error_ = nullptr;
    std::shared_ptr<const T> previous = std::exchange(value_, nextValue);
    if (sameValue(previous, nextValue)) {
      // Dependants that saw the failure must recompute even when the value is back unchanged.
      if (hadError) notifyDependents(DependencyKind::value);
      return;
    }
    notifyDependents(DependencyKind::value);
    if (previous) notifyListeners(*previous, *nextValue);
  }

  // Listeners receive values only, so a failure nobody reads is logged for them.
  void setError(std::exception_ptr error) {
    error_ = std::move(error);
    notifyDependents(DependencyKind::value);
    if (hasListeners()) async::logUnhandledError(name(), error_);
  }

 private:
  void notifyListeners(const T& previous, const T& next) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Listener>>> snapshot(listeners_.begin(),
                                                                              listeners_.end());
    for (const auto& [id, listener] : snapshot) {
      // A listener may close another one that has not been told yet.
      if (listeners_.count(id) == 0) continue;
      try {
        (*listener)(previous, next);
      } catch (...) {
        async::logUnhandledError("listener of " + name(), std::current_exception());
      }
    }
  }

  std::shared_ptr<const T> value_;
  std::exception_ptr error_;
  std::map<std::uint64_t, std::shared_ptr<Listener>> listeners_;
  std::uint64_t lastListenerId_ = 0;
};

}  // namespace torvane::state::detail
