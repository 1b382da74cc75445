// The standard directories plug-in. Channel "torvane/standard_directories", no arguments:
//   "applicationSupport", "documents", "downloads", "temporary" -> `ms`: the path, or nothing
//   when the desktop has no such directory.
#pragma once

#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

void serveStandardDirectories(TorvaneMessenger* messenger);

}  // namespace torvane::app::plugins
