/*
 * Maps each failure kind to its printed form, and answers questions about an exception_ptr by
 * rethrowing it and catching by type. Failure::what caches the derived printed() text.
 */
#include "platform/async/failure.h"

#include <utility>

namespace torvane::async {

const char* Failure::what() const noexcept {
  // A printed() that throws leaves the cache unset, so a later call tries again.
  if (!printedCached_) {
    try {
      cachedPrinted_ = printed();
    } catch (...) {
      return "unprintable failure";
    }
    printedCached_ = true;
  }
  // Once cached, the string is never rewritten, so this pointer stays valid as long as the failure
  // lives.
  return cachedPrinted_.c_str();
}

GenericFailure::GenericFailure(std::string message) : message_(std::move(message)) {}

std::string GenericFailure::printed() const {
  // GenericFailure("disk full") prints as "Exception: disk full".
  return "Exception: " + message_;
}

ProgrammingError::ProgrammingError(std::string message) : message_(std::move(message)) {}

StateError::StateError(std::string message) : ProgrammingError(std::move(message)) {}

std::string StateError::printed() const {
  return "Bad state: " + message();
}

ArgumentError::ArgumentError(std::string message) : ProgrammingError(std::move(message)) {}

std::string ArgumentError::printed() const {
  return "Invalid argument(s): " + message();
}

std::string printedForm(const std::exception_ptr& error) {
  // A null pointer and a non-std exception print the same fallback text.
  if (!error) return "Exception: unknown failure";
  try {
    std::rethrow_exception(error);
  } catch (const Failure& failure) {
    return failure.printed();
  } catch (const std::exception& exception) {
    return std::string("Exception: ") + exception.what();
  } catch (...) {
    return "Exception: unknown failure";
  }
}

bool isProgrammingError(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ProgrammingError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace torvane::async
