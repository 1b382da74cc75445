// The seven C functions the host calls. Nothing thrown here may cross into the host.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "native/src/core/call_dispatch.h"
#include "native/src/core/message_post.h"
#include "native/src/core/shutdown.h"
#include "native/src/core/start_up.h"
#include "native/src/core/worker_pool.h"
#include "native/src/logging/native_log.h"
#include "torvane/schema/operations.h"

namespace {

// Running calls get this long to end once their programs and tunnels were stopped.
constexpr auto kCallsEndLimit = std::chrono::seconds(5);

// The host is going: no call is taken, none replies, and what runs is ended and waited for, so
// that nothing of ours runs on while the host's exit destroys the state it would use.
void shutdownHook(void*) {
  using namespace torvane::native;
  try {
    core::WorkerPool::shared().close();
    core::stopPosting();
    core::runShutdown();
    core::requestShutdownOfRunningWork();
    if (!core::WorkerPool::shared().join(kCallsEndLimit)) {
      logging::logWarning("Calls were still running when the native core shut down");
    }
  } catch (...) {
    // Nothing may cross into the host.
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t nc_build_identity(void) {
  return torvane::schema::kBuildIdentity;
}

__attribute__((visibility("default"))) void nc_store_post_function(bool (*post)(int64_t port,
                                                                                void* message)) {
  torvane::native::core::storePostFunction(post);
}

// The table is reserved for later host functions: nothing is read from it, and NULL is accepted.
// The host makes this call once, when it initialises the native core: its start-up work begins.
__attribute__((visibility("default"))) intptr_t nc_init_host_api(void*) {
  try {
    torvane::native::core::beginStartUpWork();
  } catch (...) {
    // Nothing may cross into the host.
  }
  return 0;
}

__attribute__((visibility("default"))) void (*nc_create_shutdown_hook(void))(void*) {
  return shutdownHook;
}

__attribute__((visibility("default"))) uint8_t* nc_buffer_new(int32_t capacity) {
  if (capacity < 0) return nullptr;
  return static_cast<uint8_t*>(std::malloc(capacity == 0 ? 1 : static_cast<size_t>(capacity)));
}

__attribute__((visibility("default"))) uint8_t* nc_buffer_resize(uint8_t* buffer, int32_t,
                                                                 int32_t newCapacity) {
  if (newCapacity < 0) return nullptr;
  return static_cast<uint8_t*>(
      std::realloc(buffer, newCapacity == 0 ? 1 : static_cast<size_t>(newCapacity)));
}

__attribute__((visibility("default"))) void nc_dispatch(int32_t operation, int64_t replyPort,
                                                        uint8_t* buffer, int32_t capacity,
                                                        int32_t length) {
  torvane::native::core::dispatchCall(operation, replyPort, buffer, capacity, length);
}

}  // extern "C"
