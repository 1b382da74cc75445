// How often and how soon a failed computation is tried again.
#pragma once

#include <algorithm>
#include <chrono>

namespace torvane::state::detail {

// A failed computation is tried again this many times before its failure shows.
inline constexpr int kMaxRetries = 10;

// 200 ms before the first retry, doubling up to 6.4 s.
inline std::chrono::milliseconds retryDelay(int retriesSoFar) {
  constexpr std::chrono::milliseconds first{200};
  constexpr std::chrono::milliseconds longest{6400};
  const int doublings = std::min(retriesSoFar, 5);
  return std::min(first * (1 << doublings), longest);
}

}  // namespace torvane::state::detail
