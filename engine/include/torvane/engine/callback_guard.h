// Keeps C++ exceptions from crossing C callbacks (GLib signals, idles, exported functions).
#pragma once

#include <glib.h>

#include <exception>
#include <utility>

namespace torvane::engine {

template <typename Body>
void guard_callback(const char* where, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& error) {
    g_critical("%s: %s", where, error.what());
  } catch (...) {
    g_critical("%s: unknown exception", where);
  }
}

// As above, for callbacks that return a value: `fallback` when the body throws.
template <typename Result, typename Body>
Result guard_callback(const char* where, Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& error) {
    g_critical("%s: %s", where, error.what());
  } catch (...) {
    g_critical("%s: unknown exception", where);
  }
  return fallback;
}

}  // namespace torvane::engine
