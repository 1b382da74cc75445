#pragma once

#include <functional>

namespace torvane::async::testing {

// Iterates the default main context until `condition` holds or a generous guard expires;
// returns the condition.
bool pumpMainContextUntil(const std::function<bool()>& condition);

}  // namespace torvane::async::testing
