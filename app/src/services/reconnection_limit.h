// How many reconnection attempts a broken tunnel gets before it is left in error. The tunnel table
// counts against it and the notification texts name it.
#pragma once

namespace torvane::app::services {

inline constexpr int kMaxReconnectAttempts = 5;

}  // namespace torvane::app::services
