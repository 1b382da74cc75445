// The description of a display's monitors.
#pragma once

#include <gdk/gdk.h>

namespace torvane::plugins::screen_info {

// `aa{sv}` describing every monitor of `display` (see screen_info_plugin.h); floating.
GVariant* describe_monitors(GdkDisplay* display);

}  // namespace torvane::plugins::screen_info
