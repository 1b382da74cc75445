/*
 * Gives the stub operations one noreturn helper that throws NativeErrorException naming the
 * operation missing from this build.
 */
#pragma once

#include <string>

#include "native/src/core/native_errors.h"

namespace torvane::native {

[[noreturn]] inline void notAvailable(const std::string& operation) {
  throw NativeErrorException("The operation " + operation +
                             " is not available yet in this build of the native core");
}

}  // namespace torvane::native
