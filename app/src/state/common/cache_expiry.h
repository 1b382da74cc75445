// A computed value that is kept for a while and then computed anew.
#pragma once

#include <chrono>

#include "platform/state/ref.h"

namespace torvane::app::state {

// Keeps the current computation alive and, after `lifetime` on the container's clock, releases
// it and invalidates it. An earlier discard cancels the timer.
void expireAfter(torvane::state::Ref& ref, std::chrono::seconds lifetime);

inline constexpr std::chrono::seconds kListCacheLifetime{300};

}  // namespace torvane::app::state
