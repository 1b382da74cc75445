/*
 * Makes logging start-up an operation that callers can invoke.
 */
#include "native/generated/handlers.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::ops {

void initLoggingSystem() {
  logging::initLogging();
}

}  // namespace torvane::native::ops
