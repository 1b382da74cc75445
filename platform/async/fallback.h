// One way of doing a thing that has a second way when the first fails, such as a REST call with
// the command-line tool behind it.
#pragma once

#include <exception>
#include <functional>
#include <type_traits>

#include "platform/async/future.h"

namespace torvane::async {

// Runs `preferred`; when it fails, hands its failure to `noteFallback` (which usually logs it)
// and runs `fallback`, whose result or failure is then the outcome. `fallback` is not started
// when `preferred` succeeds.
template <typename T>
Future<T> withFallback(std::function<Future<T>()> preferred,
                       std::function<void(const std::exception_ptr&)> noteFallback,
                       std::function<Future<T>()> fallback) {
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await preferred();
      co_return;
    } else {
      co_return co_await preferred();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Outside the handler: a coroutine cannot await inside one.
  noteFallback(failure);
  if constexpr (std::is_void_v<T>) {
    co_await fallback();
  } else {
    co_return co_await fallback();
  }
}

}  // namespace torvane::async
