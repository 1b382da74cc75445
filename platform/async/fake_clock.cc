/*
 * Runs timers in simulated time for tests. FakeClock and every FakeTimer share one Schedule: the
 * clock holds it strongly and each timer holds it weakly, keyed by a never-reused id. Timers are
 * due at an offset on the elapsed counter rather than on wall time, so setNow never fires them.
 * advance repeatedly picks the earliest due entry, moves time to it, re-arms or removes it, runs
 * its callback and drains microtasks.
 */
#include "platform/async/fake_clock.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"

namespace torvane::async {

using Duration = std::chrono::system_clock::duration;

struct FakeClock::Schedule {
  struct Entry {
    Duration due;
    // Breaks ties between timers due at the same moment: the one armed first fires first.
    std::uint64_t armedOrder;
    std::optional<Duration> period;
    std::shared_ptr<std::function<void()>> callback;
  };

  std::chrono::system_clock::time_point wallNow;
  Duration elapsed{0};
  std::uint64_t nextId = 0;
  std::uint64_t nextArmedOrder = 0;
  std::map<std::uint64_t, Entry> timers;

  // Linear scan for the smallest (due, armedOrder) pair among entries due no later than limit;
  // returns end() when none is.
  std::map<std::uint64_t, Entry>::iterator nextDueBy(Duration limit) {
    auto next = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->second.due > limit) continue;
      if (next == timers.end() || std::pair(it->second.due, it->second.armedOrder) <
                                      std::pair(next->second.due, next->second.armedOrder)) {
        next = it;
      }
    }
    return next;
  }

  // Never moves time backwards, even when a timer callback advanced the clock itself.
  void moveTo(Duration target) {
    if (target <= elapsed) return;
    // Wall time and elapsed move by the same step, so an earlier setNow offset is kept.
    wallNow += target - elapsed;
    elapsed = target;
  }
};

namespace {

class FakeTimer : public TimerHandle {
 public:
  FakeTimer(std::weak_ptr<FakeClock::Schedule> schedule, std::uint64_t id)
      : schedule_(std::move(schedule)), id_(id) {}

  FakeTimer(const FakeTimer&) = delete;
  FakeTimer& operator=(const FakeTimer&) = delete;

  ~FakeTimer() override { cancel(); }

  void cancel() override {
    // Once the clock and its Schedule are gone, the lock fails and cancelling does nothing.
    if (auto schedule = schedule_.lock()) schedule->timers.erase(id_);
    // Makes a repeated cancel, such as the destructor's, a no-op.
    schedule_.reset();
  }

 private:
  std::weak_ptr<FakeClock::Schedule> schedule_;
  std::uint64_t id_;
};

}  // namespace

FakeClock::FakeClock(std::chrono::system_clock::time_point start)
    : schedule_(std::make_shared<Schedule>()) {
  schedule_->wallNow = start;
}

FakeClock::~FakeClock() = default;

std::chrono::system_clock::time_point FakeClock::defaultStart() {
  using namespace std::chrono;
  return sys_days{year{2026} / January / 1};
}

std::chrono::system_clock::time_point FakeClock::now() const {
  return schedule_->wallNow;
}

Timer FakeClock::startTimer(std::chrono::milliseconds delay, std::function<void()> callback,
                            bool periodic) {
  // Negative delays act as zero, so the timer fires on the next advance, even advance(0).
  delay = std::max(delay, std::chrono::milliseconds(0));
  std::optional<Duration> period;
  // A zero period would fire forever within one advance.
  if (periodic) period = std::max(delay, std::chrono::milliseconds(1));
  const std::uint64_t id = schedule_->nextId++;
  schedule_->timers.emplace(
      id, Schedule::Entry{schedule_->elapsed + delay, schedule_->nextArmedOrder++, period,
                          std::make_shared<std::function<void()>>(std::move(callback))});
  return std::make_unique<FakeTimer>(schedule_, id);
}

void FakeClock::advance(Duration by) {
  if (by < Duration::zero()) throw ArgumentError("a clock cannot be advanced backwards");
  // The local copy keeps the Schedule alive if a callback destroys this FakeClock.
  const std::shared_ptr<Schedule> schedule = schedule_;
  // Computed once, so timers armed by callbacks also fire in this advance if they fall due by the
  // target.
  const Duration target = schedule->elapsed + by;
  // The search is redone after every callback, because callbacks may add, cancel or re-arm timers
  // and invalidate any earlier choice.
  for (auto next = schedule->nextDueBy(target); next != schedule->timers.end();
       next = schedule->nextDueBy(target)) {
    schedule->moveTo(next->second.due);
    // The callback may cancel or destroy its own timer, so it is kept alive while it runs.
    const std::shared_ptr<std::function<void()>> callback = next->second.callback;
    if (next->second.period) {
      // Re-armed before the callback runs, so a cancel from inside it erases the new entry. A
      // 100ms periodic timer advanced 350ms from zero fires at 100, 200 and 300, then time settles
      // at 350.
      next->second.due += *next->second.period;
      // A fresh order puts it behind timers armed earlier that fall due at the same moment.
      next->second.armedOrder = schedule->nextArmedOrder++;
    } else {
      schedule->timers.erase(next);
    }
    try {
      (*callback)();
    } catch (...) {
      logUnhandledError("timer", std::current_exception());
    }
    drainMicrotasks();
  }
  schedule->moveTo(target);
  drainMicrotasks();
}

void FakeClock::setNow(std::chrono::system_clock::time_point to) {
  schedule_->wallNow = to;
}

std::size_t FakeClock::pendingTimers() const {
  // Periodic timers stay counted until cancelled; fired one-shot timers are already erased.
  return schedule_->timers.size();
}

}  // namespace torvane::async
