/*
 * Maps a window-state change to event names by testing two bits of the changed mask and reading
 * each bit's new value. Other bits yield nothing, so a change of neither bit gives an empty list.
 */
#include "window_state_events.h"

namespace torvane::plugins::window_manager {

std::vector<const char*> window_state_events(GdkWindowState changed, GdkWindowState now) {
  std::vector<const char*> events;
  if ((changed & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
    events.push_back((now & GDK_WINDOW_STATE_MAXIMIZED) != 0 ? "maximize" : "unmaximize");
  }
  if ((changed & GDK_WINDOW_STATE_ICONIFIED) != 0) {
    events.push_back((now & GDK_WINDOW_STATE_ICONIFIED) != 0 ? "minimize" : "restore");
  }
  return events;
}

}  // namespace torvane::plugins::window_manager
