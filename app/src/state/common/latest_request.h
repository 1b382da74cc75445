// Tells whether a reply answers the newest of several requests of the same kind, so that a slow
// reply to an older request never replaces what a newer one brought.
#pragma once

#include <cstdint>

namespace torvane::app::state {

class LatestRequest {
 public:
  // The ticket of a new request, which from now on is the newest.
  std::uint64_t start() { return ++newest_; }
  bool isNewest(std::uint64_t ticket) const { return ticket == newest_; }

 private:
  std::uint64_t newest_ = 0;
};

}  // namespace torvane::app::state
