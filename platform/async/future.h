// Eager shared futures and the coroutines that await them.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/failure.h"
#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"

namespace torvane::async {

template <class T>
class Future;
template <class T>
class Completer;

namespace detail {

template <class T>
struct StoredValue {
  using type = T;
};
template <>
struct StoredValue<void> {
  using type = std::monostate;
};

// The shared outcome behind every copy of a Future and its Completer.
template <class T>
class FutureState : public std::enable_shared_from_this<FutureState<T>> {
 public:
  using Value = typename StoredValue<T>::type;
  using Callback = std::function<void(const std::shared_ptr<FutureState>&)>;

  bool isCompleted() const { return value_.has_value() || error_ != nullptr; }
  bool hasError() const { return error_ != nullptr; }
  const std::exception_ptr& error() const { return error_; }

  const Value& value() const {
    if (!isCompleted()) throw StateError("Future is not completed yet");
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

  void complete(Value value) {
    ensurePending();
    value_.emplace(std::move(value));
    scheduleCallbacks();
  }

  void completeError(std::exception_ptr error) {
    if (!error) throw ArgumentError("a future cannot fail without an error");
    ensurePending();
    error_ = std::move(error);
    scheduleCallbacks();
  }

  // Callbacks always run from a microtask, never in the stack of whoever completes the future.
  void whenComplete(Callback callback) {
    if (isCompleted()) {
      post(std::move(callback));
    } else {
      callbacks_.push_back(std::move(callback));
    }
  }

 private:
  void ensurePending() const {
    if (isCompleted()) throw StateError("Future already completed");
  }

  void scheduleCallbacks() {
    std::vector<Callback> callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (Callback& callback : callbacks) post(std::move(callback));
  }

  void post(Callback callback) {
    postMicrotask(
        [self = this->shared_from_this(), callback = std::move(callback)] { callback(self); });
  }

  std::optional<Value> value_;
  std::exception_ptr error_;
  std::vector<Callback> callbacks_;
};

template <class T>
struct Promise;

template <class T>
struct FutureAwaiter;

// What Future<T> and Future<void> share.
template <class T>
class FutureBase {
 public:
  using promise_type = Promise<T>;

  bool isReady() const { return state_->isCompleted(); }
  bool hasError() const { return state_->hasError(); }
  std::exception_ptr error() const { return state_->error(); }

  void then(std::function<void(const Future<T>&)> callback) const {
    state_->whenComplete(
        [callback = std::move(callback)](const std::shared_ptr<FutureState<T>>& state) {
          callback(Future<T>(state));
        });
  }

  static Future<T> failed(std::exception_ptr error) {
    auto state = std::make_shared<FutureState<T>>();
    state->completeError(std::move(error));
    return Future<T>(std::move(state));
  }

  // Resumes the awaiting coroutine from a microtask, even when the future is already complete.
  FutureAwaiter<T> operator co_await() const { return FutureAwaiter<T>{Future<T>(state_)}; }

 protected:
  explicit FutureBase(std::shared_ptr<FutureState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<FutureState<T>> state_;

  friend struct FutureAwaiter<T>;
};

template <class T>
class CompleterBase {
 public:
  CompleterBase() : state_(std::make_shared<FutureState<T>>()) {}

  Future<T> future() const { return Future<T>(state_); }
  void completeError(std::exception_ptr error) const { state_->completeError(std::move(error)); }
  bool isCompleted() const { return state_->isCompleted(); }

 protected:
  std::shared_ptr<FutureState<T>> state_;
};

}  // namespace detail

// A shared handle to a result that arrives later. Work that produces it starts at once.
template <class T>
class Future : public detail::FutureBase<T> {
 public:
  // Rethrows the failure of a failed future; the future must be ready.
  const T& value() const { return this->state_->value(); }

  static Future ready(T value) {
    auto state = std::make_shared<detail::FutureState<T>>();
    state->complete(std::move(value));
    return Future(std::move(state));
  }

 private:
  explicit Future(std::shared_ptr<detail::FutureState<T>> state)
      : detail::FutureBase<T>(std::move(state)) {}

  friend class detail::FutureBase<T>;
  friend class detail::CompleterBase<T>;
};

template <>
class Future<void> : public detail::FutureBase<void> {
 public:
  // Rethrows the failure of a failed future; the future must be ready.
  void value() const { state_->value(); }

  static Future ready() {
    auto state = std::make_shared<detail::FutureState<void>>();
    state->complete({});
    return Future(std::move(state));
  }

 private:
  explicit Future(std::shared_ptr<detail::FutureState<void>> state)
      : detail::FutureBase<void>(std::move(state)) {}

  friend class detail::FutureBase<void>;
  friend class detail::CompleterBase<void>;
};

// Completes its future once; completing twice is a StateError.
template <class T>
class Completer : public detail::CompleterBase<T> {
 public:
  void complete(T value) const { this->state_->complete(std::move(value)); }
};

template <>
class Completer<void> : public detail::CompleterBase<void> {
 public:
  void complete() const { state_->complete({}); }
};

namespace detail {

template <class T>
struct FutureAwaiter {
  Future<T> future;

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> awaiting) const {
    future.state_->whenComplete([awaiting](const auto&) { awaiting.resume(); });
  }

  T await_resume() const {
    if constexpr (std::is_void_v<T>) {
      future.value();
    } else {
      return future.value();
    }
  }
};

// Coroutines returning Future<T> run eagerly up to their first suspension, and their frame is
// freed as soon as the body finishes.
template <class T>
struct PromiseBase {
  Completer<T> completer;

  Future<T> get_return_object() const { return completer.future(); }
  std::suspend_never initial_suspend() const noexcept { return {}; }
  std::suspend_never final_suspend() const noexcept { return {}; }
  void unhandled_exception() const { completer.completeError(std::current_exception()); }
};

template <class T>
struct Promise : PromiseBase<T> {
  void return_value(T value) const { this->completer.complete(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase<void> {
  void return_void() const { completer.complete(); }
};

}  // namespace detail

// Fire and forget: a failure of the future is logged, never lost silently.
template <class T>
void spawn(Future<T> future, std::string what = {}) {
  future.then([what = std::move(what)](const Future<T>& done) {
    if (done.hasError()) logUnhandledError(what, done.error());
  });
}

// Completes once every future has, with the values in input order, or with the first failure
// that arrived.
template <class T>
requires(!std::is_void_v<T>) Future<std::vector<T>> whenAll(std::vector<Future<T>> futures) {
  if (futures.empty()) return Future<std::vector<T>>::ready({});
  struct Gathering {
    std::vector<std::optional<T>> values;
    std::size_t remaining;
    std::exception_ptr firstError;
    Completer<std::vector<T>> completer;
  };
  auto gathering = std::make_shared<Gathering>();
  gathering->values.resize(futures.size());
  gathering->remaining = futures.size();
  for (std::size_t index = 0; index < futures.size(); ++index) {
    futures[index].then([gathering, index](const Future<T>& done) {
      if (done.hasError()) {
        if (!gathering->firstError) gathering->firstError = done.error();
      } else {
        gathering->values[index].emplace(done.value());
      }
      if (--gathering->remaining > 0) return;
      if (gathering->firstError) {
        gathering->completer.completeError(gathering->firstError);
        return;
      }
      std::vector<T> values;
      values.reserve(gathering->values.size());
      for (std::optional<T>& value : gathering->values) values.push_back(std::move(*value));
      gathering->completer.complete(std::move(values));
    });
  }
  return gathering->completer.future();
}

Future<void> whenAll(std::vector<Future<void>> futures);

// Completes after `duration` on the given clock.
Future<void> delay(Clock& clock, std::chrono::milliseconds duration);

}  // namespace torvane::async
