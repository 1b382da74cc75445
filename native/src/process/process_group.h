// The process group a program of ours leads (ChildTies::ownGroup): what is left of it once the
// program itself has ended.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace torvane::native::process {

// After the group was sent SIGTERM: waits up to `grace` for every process of it to end, then
// kills what is left and waits as long again. Returns whether none is left.
bool awaitGroupEnd(pid_t group, std::chrono::milliseconds grace);

}  // namespace torvane::native::process
