// A failure's printed form as the user reads it: the words of whoever failed, without the wrapper
// that names the failure's kind in the program ("NativeError(…)").
#pragma once

#include <exception>
#include <string>

namespace torvane::app::services {

// The printed failure without "NativeError(…)", "NativeFault(…)", "Exception: " or
// "FileSystemException: " around it, a channel's "ChannelError(code, …)" as its message alone;
// anything else unchanged. Parentheses of the text stay.
std::string unwrappedFailure(const std::string& printed);

// The failure's printed form, unwrapped.
std::string unwrappedFailure(const std::exception_ptr& failure);

}  // namespace torvane::app::services
