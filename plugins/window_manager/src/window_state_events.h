// The event names for changes of the window's state.
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace torvane::plugins::window_manager {

// The event names for a change of the window's state: "maximize"/"unmaximize" and
// "minimize"/"restore", in that order.
std::vector<const char*> window_state_events(GdkWindowState changed, GdkWindowState now);

}  // namespace torvane::plugins::window_manager
