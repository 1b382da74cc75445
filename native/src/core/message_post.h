// Delivery of reply and stream messages to the host through the post function it stored.
#pragma once

#include <cstdint>
#include <functional>

#include "torvane/schema/wire.h"

namespace torvane::native::core {

using PostFunction = bool (*)(int64_t port, void* message);

enum class Action : uint8_t { success = 0, error = 1, endOfStream = 2, fault = 3 };

void storePostFunction(PostFunction post);
// Stops all further posting (the host is shutting down); messages are freed instead.
void stopPosting();

// Builds one message (the action byte, then what `encode` writes) and posts it to `port`.
// Returns false when the host refused it or is gone.
bool postMessage(int64_t port, Action action, const std::function<void(wire::WireWriter&)>& encode);

}  // namespace torvane::native::core
