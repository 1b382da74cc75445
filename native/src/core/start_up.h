// What the native core does once when the host initialises it, in the background.
#pragma once

namespace torvane::native::core {

// Starts removing what earlier runs that were killed left behind (the part files of their
// downloads). Returns at once.
void beginStartUpWork();

}  // namespace torvane::native::core
