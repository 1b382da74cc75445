// The screen information plug-in's channel.
#pragma once

#include "torvane/engine/messenger.h"

namespace torvane::plugins::screen_info {

// Serves "torvane/screen_info" on `messenger` for the default display.
void serve_screen_info(TorvaneMessenger* messenger);

}  // namespace torvane::plugins::screen_info
