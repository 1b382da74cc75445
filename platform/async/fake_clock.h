// A clock for tests that moves only when advanced.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/async/clock.h"

namespace torvane::async {

// A clock for tests: time stands still until advanced, and advancing fires the due timers at
// once, without sleeping.
class FakeClock : public Clock {
 public:
  explicit FakeClock(std::chrono::system_clock::time_point start = defaultStart());
  ~FakeClock() override;

  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  std::chrono::system_clock::time_point now() const override;
  Timer startTimer(std::chrono::milliseconds delay, std::function<void()> callback,
                   bool periodic) override;

  // Moves time forward, firing every timer that falls due on the way in due order, with now()
  // set to each timer's due time while it runs; microtasks are drained after each firing and
  // at the end.
  void advance(std::chrono::system_clock::duration by);

  // Changes the wall time only: timers count elapsed time, as real ones do, so none fires.
  void setNow(std::chrono::system_clock::time_point to);

  std::size_t pendingTimers() const;

  // 2026-01-01T00:00:00Z.
  static std::chrono::system_clock::time_point defaultStart();

  struct Schedule;

 private:
  std::shared_ptr<Schedule> schedule_;
};

}  // namespace torvane::async
