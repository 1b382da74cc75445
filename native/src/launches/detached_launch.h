// Starts a program that outlives the call: in a session of its own, not waited for, reaped by
// the system instead of this process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvane::native::launches {

// Returns once the program runs. `input`, when given, is its whole standard input (at most
// 64 KiB, so that it fits the pipe); else stdin is /dev/null. Its output goes to /dev/null.
// Throws NativeErrorException when the program is not found or cannot be started.
void launchDetached(const std::vector<std::string>& argv,
                    const std::optional<std::string>& input = std::nullopt);

}  // namespace torvane::native::launches
