/*
 * Pumps the default GLib main context until a condition holds. A 30-second timeout source acts as
 * a guard so that a condition that never comes true ends the wait instead of hanging.
 */
#include "main_loop_poll.h"

#include <glib.h>

#include "platform/async/microtask.h"

namespace torvane::async::testing {
namespace {

constexpr guint kGuardSeconds = 30;

gboolean markExpired(gpointer expired) {
  *static_cast<bool*>(expired) = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

bool pumpMainContextUntil(const std::function<bool()>& condition) {
  bool expired = false;
  const guint guard = g_timeout_add_seconds(kGuardSeconds, markExpired, &expired);
  while (!condition() && !expired) runMainContextOnce(true);
  // markExpired returns G_SOURCE_REMOVE, so the guard is removed here only while it still exists;
  // removing it keeps the source from writing into the local flag after this function returns.
  if (!expired) g_source_remove(guard);
  // Re-evaluated so that a condition which became true in the last iteration still counts, even if
  // the guard expired in the same pass.
  return condition();
}

}  // namespace torvane::async::testing
