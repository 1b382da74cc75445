// Writing to a pipe whose reader may be gone, without the SIGPIPE that would end this process.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace torvane::native::process {

// write(2) with SIGPIPE held back for the calling thread: a reader that has gone gives -1 with
// errno EPIPE, and nothing else happens.
ssize_t writeToPipe(int fd, const char* data, size_t size);

}  // namespace torvane::native::process
