// The generated dispatcher over the operation table.
#pragma once

#include <cstdint>

#include "native/src/core/native_errors.h"
#include "native/src/core/reply.h"
#include "torvane/schema/wire.h"

namespace torvane::native::core {

// Decodes the operation's arguments and runs its handler; the handler's result becomes the success
// reply. Failures are thrown to the caller, which turns them into the error or fault reply.
void runOperation(int32_t operation, wire::WireReader& arguments, Reply& reply);

// Only decodes the arguments (throws on malformed ones): lets the argument decoding be fuzzed
// alone.
void decodeArguments(int32_t operation, wire::WireReader& arguments);

}  // namespace torvane::native::core
