// Single-subscription streams of values that buffer until listened to.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"

namespace torvane::async {

namespace detail {

class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
};

struct StreamDone {};

template <class T>
class StreamState : public Cancellable, public std::enable_shared_from_this<StreamState<T>> {
 public:
  struct Handlers {
    std::function<void(const T&)> onData;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
  };

  void add(T value) {
    ensureOpen();
    enqueue(Event(std::in_place_index<0>, std::move(value)));
  }

  void addError(std::exception_ptr error) {
    ensureOpen();
    if (!error) throw ArgumentError("a stream error needs an error");
    enqueue(Event(std::in_place_index<1>, std::move(error)));
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    enqueue(Event(std::in_place_index<2>));
  }

  bool isClosed() const { return closed_; }
  bool hasListener() const { return handlers_ != nullptr; }
  void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

  void listen(Handlers handlers) {
    if (listened_) throw StateError("Stream has already been listened to.");
    listened_ = true;
    handlers_ = std::make_shared<Handlers>(std::move(handlers));
    for (std::size_t i = 0; i < pending_.size(); ++i) scheduleDelivery();
  }

  // Stops deliveries; the producer hears of it once, unless the stream had already ended.
  void cancel() override {
    if (handlers_ == nullptr) return;
    handlers_.reset();
    pending_.clear();
    std::function<void()> onCancel = std::move(onCancel_);
    onCancel_ = nullptr;
    if (onCancel) onCancel();
  }

 private:
  using Event = std::variant<T, std::exception_ptr, StreamDone>;

  void ensureOpen() const {
    if (closed_) throw StateError("Cannot add event after closing");
  }

  void enqueue(Event event) {
    // Events after the listener went away have no one to reach.
    if (listened_ && handlers_ == nullptr) return;
    pending_.push_back(std::move(event));
    if (listened_) scheduleDelivery();
  }

  // One microtask per event keeps events in order with every other microtask.
  void scheduleDelivery() {
    postMicrotask([self = this->shared_from_this()] { self->deliverOne(); });
  }

  void deliverOne() {
    if (handlers_ == nullptr || pending_.empty()) return;
    Event event = std::move(pending_.front());
    pending_.pop_front();
    // A handler may cancel the subscription, which must not destroy the handler while it runs.
    const std::shared_ptr<Handlers> handlers = handlers_;
    switch (event.index()) {
      case 0:
        if (handlers->onData) handlers->onData(std::get<0>(event));
        break;
      case 1:
        if (handlers->onError) {
          handlers->onError(std::get<1>(event));
        } else {
          logUnhandledError("stream", std::get<1>(event));
        }
        break;
      default:
        handlers_.reset();
        onCancel_ = nullptr;
        if (handlers->onDone) handlers->onDone();
        break;
    }
  }

  std::deque<Event> pending_;
  std::shared_ptr<Handlers> handlers_;
  std::function<void()> onCancel_;
  bool listened_ = false;
  bool closed_ = false;
};

}  // namespace detail

template <class T>
class StreamController;

// The handle of one listener. Copies share it; it does not keep the stream alive.
class StreamSubscription {
 public:
  StreamSubscription() = default;

  void cancel() const {
    if (auto target = target_.lock()) target->cancel();
  }

 private:
  explicit StreamSubscription(std::weak_ptr<detail::Cancellable> target)
      : target_(std::move(target)) {}

  std::weak_ptr<detail::Cancellable> target_;

  template <class>
  friend class Stream;
};

// A single-subscription stream: events wait until it is listened to, then arrive in order, each
// from a microtask.
template <class T>
class Stream {
 public:
  StreamSubscription listen(std::function<void(const T&)> onData,
                            std::function<void(std::exception_ptr)> onError = {},
                            std::function<void()> onDone = {}) const {
    state_->listen({std::move(onData), std::move(onError), std::move(onDone)});
    return StreamSubscription(state_);
  }

  // Both complete after the stream is done; with its first error if it had one.
  Future<std::vector<T>> toList() const {
    struct Collecting {
      std::vector<T> values;
      std::exception_ptr firstError;
      Completer<std::vector<T>> completer;
    };
    auto collecting = std::make_shared<Collecting>();
    listen([collecting](const T& value) { collecting->values.push_back(value); },
           [collecting](std::exception_ptr error) {
             if (!collecting->firstError) collecting->firstError = std::move(error);
           },
           [collecting] {
             if (collecting->firstError) {
               collecting->completer.completeError(collecting->firstError);
             } else {
               collecting->completer.complete(std::move(collecting->values));
             }
           });
    return collecting->completer.future();
  }

  // An action that throws ends the iteration: the subscription is cancelled and the future
  // fails with what it threw.
  Future<void> forEach(std::function<void(const T&)> action) const {
    struct Iterating {
      std::function<void(const T&)> action;
      std::exception_ptr firstError;
      Completer<void> completer;
      StreamSubscription subscription;
    };
    auto iterating = std::make_shared<Iterating>();
    iterating->action = std::move(action);
    iterating->subscription = listen(
        [iterating](const T& value) {
          try {
            iterating->action(value);
          } catch (...) {
            iterating->subscription.cancel();
            iterating->completer.completeError(std::current_exception());
          }
        },
        [iterating](std::exception_ptr error) {
          if (!iterating->firstError) iterating->firstError = std::move(error);
        },
        [iterating] {
          if (iterating->firstError) {
            iterating->completer.completeError(iterating->firstError);
          } else {
            iterating->completer.complete();
          }
        });
    return iterating->completer.future();
  }

 private:
  explicit Stream(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::StreamState<T>> state_;

  friend class StreamController<T>;
};

// The producer's side of a stream. Copies share one stream.
template <class T>
class StreamController {
 public:
  StreamController() : state_(std::make_shared<detail::StreamState<T>>()) {}

  Stream<T> stream() const { return Stream<T>(state_); }
  // Adding after close() is a StateError.
  void add(T value) const { state_->add(std::move(value)); }
  void addError(std::exception_ptr error) const { state_->addError(std::move(error)); }
  void close() const { state_->close(); }
  bool isClosed() const { return state_->isClosed(); }
  // Called once when the listener cancels before the stream is done.
  void setOnCancel(std::function<void()> onCancel) const {
    state_->setOnCancel(std::move(onCancel));
  }
  bool hasListener() const { return state_->hasListener(); }

 private:
  std::shared_ptr<detail::StreamState<T>> state_;
};

}  // namespace torvane::async
