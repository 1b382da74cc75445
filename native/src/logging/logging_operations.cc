#include "native/generated/handlers.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::ops {

void initLoggingSystem() { initLogging(); }

}  // namespace torvane::native::ops
