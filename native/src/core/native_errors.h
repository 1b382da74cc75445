// The failures a handler reports to the application.
#pragma once

#include <stdexcept>
#include <string>

#include "torvane/schema/records.h"

namespace torvane::native::core {

// Becomes an error reply carrying the text (the application's NativeError).
class NativeErrorException : public std::runtime_error {
 public:
  explicit NativeErrorException(const std::string& text) : std::runtime_error(text) {}
};

// Becomes the error reply of a tunnel start: a failure kind and the native core's explanation.
class TunnelFailureException : public std::runtime_error {
 public:
  explicit TunnelFailureException(TunnelFailure failure)
      : std::runtime_error(failure.kind + (failure.message ? ": " + *failure.message : "")),
        failure_(std::move(failure)) {}
  const TunnelFailure& failure() const { return failure_; }

 private:
  TunnelFailure failure_;
};

class UnknownOperation : public std::runtime_error {
 public:
  explicit UnknownOperation(int32_t number)
      : std::runtime_error("Unknown operation " + std::to_string(number)) {}
};

}  // namespace torvane::native::core
