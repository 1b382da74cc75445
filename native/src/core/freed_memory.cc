/*
 * Trims the allocator's free heap pages through glibc's malloc_trim, keeping no padding.
 */
#include "native/src/core/freed_memory.h"

#include <malloc.h>

namespace torvane::native::core {

void returnFreedMemory() {
  malloc_trim(0);
}

}  // namespace torvane::native::core
