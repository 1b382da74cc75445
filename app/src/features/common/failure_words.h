// A failure as the user reads it: its own text without the wrapper its type prints around it, and
// the cause in the user's words.
#pragma once

#include <string>

namespace torvane::app {

// The printed failure without "NativeError(…)", "NativeFault(…)", "Exception: " or
// "FileSystemException: " around it; anything else unchanged. Parentheses of the text stay.
std::string unwrappedFailure(const std::string& printed);

// What a cloud failure of that printed form means, in the active language ("Access denied…");
// the first line of its unwrapped text when it is of no known kind.
std::string failureCause(const std::string& printed);

}  // namespace torvane::app
