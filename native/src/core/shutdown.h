// Work the native core must do when the host shuts down (stop tunnels, end child programs), and
// the signal that long work watches to end early then.
#pragma once

#include <functional>

namespace torvane::native::core {

// Registers work to run once at shutdown, in reverse order of registration.
void onShutdown(std::function<void()> work);
// Runs the registered work once; later calls do nothing.
void runShutdown();

// Tells all running work that the host is going: from here on shutdownRequested() is true and
// shutdownSignalFd() polls readable.
void requestShutdownOfRunningWork();
bool shutdownRequested();
// A descriptor (never closed) for waits that poll: readable once shutdown was requested.
int shutdownSignalFd();

}  // namespace torvane::native::core
