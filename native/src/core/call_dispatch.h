// Dispatch of the bridge's calls to their handlers on the worker pool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace torvane::native::core {

// Takes ownership of the argument buffer and runs the call on a worker; exactly one reply is
// posted. A length that does not fit the buffer's capacity is refused with a fault, nothing read.
void dispatchCall(int32_t operation, int64_t replyPort, uint8_t* buffer, int32_t capacity,
                  int32_t length);

// Runs one call on the current thread (what a worker does): decode, handle, reply.
void runCall(int32_t operation, int64_t replyPort, const uint8_t* arguments, size_t length);

}  // namespace torvane::native::core
