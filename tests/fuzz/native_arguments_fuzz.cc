// Random argument buffers for every operation number: decoding may refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "native/src/core/operation_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t operation = data[0] % 96;
  torvane::wire::WireReader reader(data + 1, size - 1);
  try {
    torvane::native::core::decodeArguments(operation, reader);
  } catch (const std::exception&) {
    // Refusing malformed input is the expected outcome.
  }
  return 0;
}
