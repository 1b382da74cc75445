// How many actions of a holder run at once, so that the first to end does not report the holder
// idle while another still runs.
#pragma once

namespace torvane::app::state {

class ActionsInFlight {
 public:
  void begin() { ++count_; }
  // Ends one action; true while others still run.
  bool end() {
    if (count_ > 0) --count_;
    return count_ > 0;
  }
  bool any() const { return count_ > 0; }

 private:
  int count_ = 0;
};

}  // namespace torvane::app::state
