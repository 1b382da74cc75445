// Writing a whole text to a file, with the system's reason when it fails.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::files {

// "Cannot write <shown>: <the system's words for error>", such as "No space left on device".
std::string writeFailure(const std::string& shown, int error);

// Writes all of `data` to `fd`, going on after a short write (a disk that fills up first takes
// part of a write, then refuses the rest with its reason). Throws NativeErrorException with
// writeFailure(shown, errno).
void writeWhole(int fd, std::string_view data, const std::string& shown);

}  // namespace torvane::native::files
