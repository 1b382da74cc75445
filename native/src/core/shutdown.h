// Work the native core must do when the host shuts down (stop tunnels, end child programs).
#pragma once

#include <functional>

namespace torvane::native {

// Registers work to run once at shutdown, in reverse order of registration.
void onShutdown(std::function<void()> work);
// Runs the registered work once; later calls do nothing.
void runShutdown();

}  // namespace torvane::native
