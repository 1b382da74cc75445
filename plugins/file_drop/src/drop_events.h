// Arguments of the methods invoked on "torvane/file_drop/events".
#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace torvane::plugins::file_drop {

// `(a{sv})` {"x": d, "y": d}; floating.
GVariant* position_event_args(double x, double y);
// `(a{sv})` {"paths": as, "x": d, "y": d}; floating.
GVariant* drop_event_args(const std::vector<std::string>& paths, double x, double y);

}  // namespace torvane::plugins::file_drop
