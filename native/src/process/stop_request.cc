#include "native/src/process/stop_request.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace torvane::native::process {

StopRequest::StopRequest() : signal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopRequest::raise() {
  if (raised_.exchange(true)) return;
  if (signal_.valid()) {
    const uint64_t one = 1;
    // A full counter still polls readable, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signal_.get(), &one, sizeof one);
  }
}

}  // namespace torvane::native::process
