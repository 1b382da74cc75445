// The clock that every timer goes through, so that tests can use a fake one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace torvane::async {

// A started timer. Destroying the handle cancels the timer.
class TimerHandle {
 public:
  virtual ~TimerHandle();
  virtual void cancel() = 0;
};

using Timer = std::unique_ptr<TimerHandle>;

// The only source of time: production code gets the real clock, tests a fake one.
class Clock {
 public:
  virtual ~Clock();
  virtual std::chrono::system_clock::time_point now() const = 0;
  // The callback runs on the UI thread; a periodic timer runs it every `delay` until cancelled.
  virtual Timer startTimer(std::chrono::milliseconds delay, std::function<void()> callback,
                           bool periodic) = 0;
};

// Wall time from the system, timers as timeouts of the default main context.
class RealClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override;
  Timer startTimer(std::chrono::milliseconds delay, std::function<void()> callback,
                   bool periodic) override;
};

Clock& realClock();

}  // namespace torvane::async
