// The state of a provider whose computation yields a future.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "platform/state/retry_policy.h"
#include "platform/state/value_element.h"

namespace torvane::state::detail {

// An element whose computation yields a Future<T>. Its value is loading until the first
// result, keeps its last result while recomputing, retries failures on the container's clock
// and drops results of computations that were replaced meanwhile.
template <class T>
class AsyncElement : public ValueElement<AsyncValue<T>> {
 public:
  using ValueElement<AsyncValue<T>>::ValueElement;

  // The result of the current computation: ready when the value is settled, otherwise when the
  // computation (and its retries) ends.
  async::Future<T> futureValue() {
    this->ensureFresh();
    const AsyncValue<T>& value = *this->current();
    if (!value.isLoading()) {
      if (value.hasError()) return async::Future<T>::failed(value.error());
      return async::Future<T>::ready(value.value());
    }
    waiting_.emplace_back();
    return waiting_.back().future();
  }

  // The outcome of the current computation's next attempt: its result, or its failure even
  // when a retry will follow. For readers that act on a failure at once.
  async::Future<T> nextOutcome() {
    this->ensureFresh();
    const AsyncValue<T>& value = *this->current();
    if (!value.isLoading()) return futureValue();
    attemptWaiting_.emplace_back();
    return attemptWaiting_.back().future();
  }

  void assign(AsyncValue<T> next) override {
    const bool settled = !next.isLoading();
    this->setValue(next);
    // Whoever awaited the old result moves on to this one.
    this->notifyDependents(DependencyKind::future);
    if (settled) settleWaiting(next);
  }

 protected:
  virtual async::Future<T> startComputation(Ref& ref) = 0;

  void performBuild(Ref& ref) override {
    retryTimer_.reset();
    if (retrying_) {
      retrying_ = false;
    } else {
      retriesSoFar_ = 0;
      this->notifyDependents(DependencyKind::future);
    }
    const std::uint64_t generation = this->generation();
    std::optional<async::Future<T>> computation;
    try {
      computation.emplace(startComputation(ref));
    } catch (...) {
      handleFailure(std::current_exception(), generation);
      return;
    }
    showLoading();
    const std::weak_ptr<ElementBase> weakSelf = this->weak_from_this();
    // The Ref stays alive for the computation that holds it by reference.
    computation->then(
        [weakSelf, generation, ref = this->currentRefHandle()](const async::Future<T>& done) {
          auto self = std::static_pointer_cast<AsyncElement>(weakSelf.lock());
          if (!self || !self->isCurrent(generation)) return;
          if (done.hasError()) {
            self->handleFailure(done.error(), generation);
          } else {
            self->succeed(done.value());
          }
        });
  }

  void onComputationDiscarded() override { retryTimer_.reset(); }

  void onDisposed() override {
    std::vector<async::Completer<T>> waiting = std::move(waiting_);
    waiting_.clear();
    waiting.insert(waiting.end(), attemptWaiting_.begin(), attemptWaiting_.end());
    attemptWaiting_.clear();
    const auto error =
        std::make_exception_ptr(async::StateError("Provider " + this->name() + " was disposed"));
    for (const async::Completer<T>& completer : waiting) completer.completeError(error);
  }

 private:
  void showLoading() {
    const std::shared_ptr<const AsyncValue<T>>& current = this->current();
    if (!current) {
      this->setValue(AsyncValue<T>::loading());
    } else if (!current->isLoading()) {
      this->setValue(current->asLoading());
    }
  }

  void succeed(const T& data) {
    retriesSoFar_ = 0;
    AsyncValue<T> value = AsyncValue<T>::fromData(data);
    this->setValue(value);
    settleWaiting(value);
  }

  void handleFailure(std::exception_ptr error, std::uint64_t generation) {
    failAttemptWaiting(error);
    if (!async::isProgrammingError(error) && retriesSoFar_ < kMaxRetries) {
      const auto delay = retryDelay(retriesSoFar_++);
      showLoading();
      const std::weak_ptr<ElementBase> weakSelf = this->weak_from_this();
      retryTimer_ = this->container().clock().startTimer(
          delay,
          [weakSelf, generation] {
            auto self = std::static_pointer_cast<AsyncElement>(weakSelf.lock());
            if (!self || !self->isCurrent(generation)) return;
            self->retrying_ = true;
            self->refresh();
          },
          false);
      return;
    }
    retriesSoFar_ = 0;
    AsyncValue<T> value = AsyncValue<T>::fromError(std::move(error));
    this->setValue(value);
    settleWaiting(value);
  }

  void failAttemptWaiting(const std::exception_ptr& error) {
    std::vector<async::Completer<T>> waiting = std::move(attemptWaiting_);
    attemptWaiting_.clear();
    for (const async::Completer<T>& completer : waiting) completer.completeError(error);
  }

  void settleWaiting(const AsyncValue<T>& value) {
    std::vector<async::Completer<T>> waiting = std::move(waiting_);
    waiting_.clear();
    waiting.insert(waiting.end(), attemptWaiting_.begin(), attemptWaiting_.end());
    attemptWaiting_.clear();
    for (const async::Completer<T>& completer : waiting) {
      if (value.hasError()) {
        completer.completeError(value.error());
      } else {
        completer.complete(value.value());
      }
    }
  }

  async::Timer retryTimer_;
  int retriesSoFar_ = 0;
  bool retrying_ = false;
  std::vector<async::Completer<T>> waiting_;
  std::vector<async::Completer<T>> attemptWaiting_;
};

}  // namespace torvane::state::detail
