#include "native/src/files/whole_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/src/core/native_errors.h"

namespace torvane::native::files {

std::string writeFailure(const std::string& shown, int error) {
  return "Cannot write " + shown + ": " + std::strerror(error);
}

void writeWhole(int fd, std::string_view data, const std::string& shown) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // A regular file takes at least one byte or says why not; nothing taken is a device's doing.
    if (n <= 0) throw core::NativeErrorException(writeFailure(shown, n < 0 ? errno : EIO));
    data.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace torvane::native::files
