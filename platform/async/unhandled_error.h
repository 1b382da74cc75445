// The log of failures that nobody is left to handle.
#pragma once

#include <exception>
#include <string_view>

namespace torvane::async {

// Logs a failure that nobody is left to handle, so it is never lost silently:
// "Unhandled async error (<origin>): <printed form>".
void logUnhandledError(std::string_view origin, const std::exception_ptr& error);

}  // namespace torvane::async
