// A future provider's value: loading, data or error.
#pragma once

#include <exception>
#include <memory>
#include <utility>

#include "platform/async/failure.h"
#include "platform/state/value_equality.h"

namespace torvane::state {

// The value of a future provider: loading, data or error. While a holder that already had a
// result is recomputed, it is loading and still carries that result.
template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() {
    AsyncValue value;
    value.loading_ = true;
    return value;
  }

  static AsyncValue fromData(T data) {
    AsyncValue value;
    value.data_ = std::make_shared<const T>(std::move(data));
    return value;
  }

  static AsyncValue fromError(std::exception_ptr error) {
    if (!error) throw async::ArgumentError("an error value needs an error");
    AsyncValue value;
    value.error_ = std::move(error);
    return value;
  }

  // The same result, marked as being recomputed.
  AsyncValue asLoading() const {
    AsyncValue value = *this;
    value.loading_ = true;
    return value;
  }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return data_ != nullptr; }
  bool hasError() const { return error_ != nullptr; }
  const std::exception_ptr& error() const { return error_; }
  const T* valueOrNull() const { return data_.get(); }

  // The data; rethrows the error when there is one instead, and is a StateError while loading
  // without any result.
  const T& value() const {
    if (data_) return *data_;
    if (error_) std::rethrow_exception(error_);
    throw async::StateError("AsyncValue has no value yet");
  }

  friend bool operator==(const AsyncValue& a, const AsyncValue& b) {
    return a.loading_ == b.loading_ && a.error_ == b.error_ && detail::sameValue(a.data_, b.data_);
  }

 private:
  AsyncValue() = default;

  std::shared_ptr<const T> data_;
  std::exception_ptr error_;
  bool loading_ = false;
};

}  // namespace torvane::state
