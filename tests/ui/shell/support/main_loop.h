#pragma once

#include <glib.h>

#include <functional>

namespace torvane::test {

// Runs the default main context until `done()` holds. The limit only keeps a broken test from
// hanging; FALSE when it was reached.
inline bool spin_until(const std::function<bool()>& done, int limit_seconds = 30) {
  const gint64 deadline = g_get_monotonic_time() + gint64{limit_seconds} * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Dispatches everything that is ready now.
inline void drain_main_loop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace torvane::test
