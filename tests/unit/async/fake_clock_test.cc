/*
 * Exercises FakeClock, a clock that moves only when told to. Timers are started with a delay, a
 * callback and a periodic flag, and they fire only inside advance, in due-time order. While a
 * callback runs, now() reports that timer's due time. Each test gets a fresh clock at the default
 * start, and callbacks append text to the fixture's fired list so that order and timing can be
 * compared. The tests also cover cancelling through handles, microtasks draining after each
 * firing, logging of escaped exceptions, and delay() futures and coroutines driven by the same
 * clock.
 */
#include "platform/async/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "log_capture.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

// Fields are initialised in declaration order, so start is set before clock is built from it;
// moving start below clock would construct the clock from an unset time point.
class FakeClockTest : public ::testing::Test {
 protected:
  // Milliseconds since the clock's start, as seen while a callback runs.
  long long sinceStart() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count();
  }

  const system_clock::time_point start = FakeClock::defaultStart();
  FakeClock clock{start};
  std::vector<std::string> fired;
};

TEST_F(FakeClockTest, StartsAtTheFirstOfJanuary2026) {
  // Compares seconds since the Unix epoch, so the check does not depend on the local time zone.
  EXPECT_EQ(system_clock::to_time_t(FakeClock().now()), 1767225600);
}

TEST_F(FakeClockTest, AdvanceFiresDueTimersInDueOrderAtTheirDueTime) {
  const Timer periodic = clock.startTimer(
      30ms, [&] { fired.push_back("tick@" + std::to_string(sinceStart())); }, true);
  const Timer oneShot = clock.startTimer(
      50ms, [&] { fired.push_back("once@" + std::to_string(sinceStart())); }, false);
  const Timer sameTime = clock.startTimer(
      60ms, [&] { fired.push_back("same@" + std::to_string(sinceStart())); }, false);

  // One advance of 100 ms fires five callbacks: the periodic timer at 30, 60 and 90, the one-shot
  // at 50 and the 60 ms timer at 60. The periodic timer's next due time, 120, lies beyond the
  // window.
  clock.advance(100ms);

  // At 60 ms the periodic timer was re-armed after the one-shot had been armed, so it comes second.
  EXPECT_EQ(fired,
            (std::vector<std::string>{"tick@30", "once@50", "same@60", "tick@60", "tick@90"}));
  EXPECT_EQ(sinceStart(), 100);
  // One-shot timers leave the pending count once they have fired, while the periodic one stays
  // armed, which leaves a count of 1.
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

TEST_F(FakeClockTest, NothingFiresBeforeItIsDue) {
  const Timer timer = clock.startTimer(
      1s, [&] { fired.push_back("late"); }, false);

  // 999 ms leaves the 1 s timer one millisecond short; the next 1 ms lands exactly on its due
  // time, so a timer fires when now reaches its due time, not only after.
  clock.advance(999ms);
  EXPECT_TRUE(fired.empty());
  clock.advance(1ms);

  EXPECT_EQ(fired, std::vector<std::string>{"late"});
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(FakeClockTest, CancellingOrDroppingAHandleStopsTheTimer) {
  const Timer cancelled = clock.startTimer(
      10ms, [&] { fired.push_back("cancelled"); }, true);
  Timer dropped = clock.startTimer(
      10ms, [&] { fired.push_back("dropped"); }, false);
  // Declared before it is assigned so the callback can capture the handle by reference and reset
  // it during its own firing.
  Timer selfCancelling;
  selfCancelling = clock.startTimer(
      10ms,
      [&] {
        fired.push_back("self");
        // Resetting the handle inside its own callback stops the periodic timer after one firing,
        // so "self" appears once despite a 1 s advance.
        selfCancelling.reset();
      },
      true);
  EXPECT_EQ(clock.pendingTimers(), 3u);

  cancelled->cancel();
  // Releasing the only handle stops the timer just as cancel does.
  dropped.reset();
  clock.advance(1s);

  EXPECT_EQ(fired, std::vector<std::string>{"self"});
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(FakeClockTest, MicrotasksRunAfterEachFiring) {
  const Timer first = clock.startTimer(
      10ms, [&] { postMicrotask([&] { fired.push_back("microtask of first"); }); }, false);
  const Timer second = clock.startTimer(
      20ms, [&] { fired.push_back("second"); }, false);

  clock.advance(20ms);

  EXPECT_EQ(fired, (std::vector<std::string>{"microtask of first", "second"}));
}

TEST_F(FakeClockTest, ATimerStartedWhileFiringFiresInTheSameAdvanceWhenDue) {
  Timer follower;
  const Timer leader = clock.startTimer(
      10ms,
      [&] {
        // Started at 10 ms with a 5 ms delay, the follower is due at 15, which is still inside the
        // 20 ms window, so the same advance fires it.
        follower = clock.startTimer(
            5ms, [&] { fired.push_back("follower@" + std::to_string(sinceStart())); }, false);
      },
      false);

  clock.advance(20ms);

  EXPECT_EQ(fired, std::vector<std::string>{"follower@15"});
}

TEST_F(FakeClockTest, SetNowMovesTheWallClockWithoutFiring) {
  const Timer timer = clock.startTimer(
      10ms, [&] { fired.push_back("fired"); }, false);

  // setNow changes now() but fires nothing; the timer fires only on the later advance, and now
  // keeps counting from the new time.
  clock.setNow(start + 1h);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(clock.now(), start + 1h);

  clock.advance(10ms);
  EXPECT_EQ(fired, std::vector<std::string>{"fired"});
  EXPECT_EQ(clock.now(), start + 1h + 10ms);
}

TEST_F(FakeClockTest, RejectsGoingBackwards) {
  // A negative duration is refused with ArgumentError instead of moving time backwards.
  EXPECT_THROW(clock.advance(-1ms), ArgumentError);
}

TEST_F(FakeClockTest, AnEscapedExceptionIsLoggedAndLaterTimersStillFire) {
  testing::LogCapture log;
  const Timer failing = clock.startTimer(
      1ms, [] { throw std::runtime_error("tick failed"); }, false);
  const Timer later = clock.startTimer(
      2ms, [&] { fired.push_back("later"); }, false);

  clock.advance(2ms);

  EXPECT_EQ(fired, std::vector<std::string>{"later"});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "Unhandled async error (timer): Exception: tick failed");
}

TEST_F(FakeClockTest, AHandleOutlivingItsClockIsHarmless) {
  Timer outliving;
  {
    // The clock is destroyed at the end of this block while the handle lives on; the test passes
    // only if cancel and reset on the orphaned handle complete.
    FakeClock shortLived;
    outliving = shortLived.startTimer(
        1ms, [] {}, false);
  }
  outliving->cancel();
  outliving.reset();
}

TEST_F(FakeClockTest, DelayCompletesExactlyWhenDue) {
  const Future<void> waited = delay(clock, 200ms);
  // Queued microtasks run before the clock moves, so readiness below depends only on the timer.
  drainMicrotasks();

  clock.advance(199ms);
  EXPECT_FALSE(waited.isReady());
  clock.advance(1ms);

  EXPECT_TRUE(waited.isReady());
  EXPECT_FALSE(waited.hasError());
  // The delay's one-shot timer is gone once it has fired.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// Waits 2, 4 and then 8 seconds. After each wait it records the whole seconds elapsed since the
// default start, giving cumulative values of 2, 6 and 14, and it completes with the number of
// attempts.
Future<long long> backOff(FakeClock& clock, std::vector<long long>& attempts) {
  for (auto wait : {2s, 4s, 8s}) {
    co_await delay(clock, wait);
    attempts.push_back(
        std::chrono::duration_cast<std::chrono::seconds>(clock.now() - FakeClock::defaultStart())
            .count());
  }
  co_return static_cast<long long>(attempts.size());
}

TEST_F(FakeClockTest, ACoroutineWaitingOnDelaysFollowsTheAdvancedTime) {
  std::vector<long long> attempts;
  const Future<long long> done = backOff(clock, attempts);

  // At 13 s the third wait, due at 14, is still pending, so only two attempts are recorded and the
  // future is not ready; one more second completes it.
  clock.advance(13s);
  EXPECT_EQ(attempts, (std::vector<long long>{2, 6}));
  EXPECT_FALSE(done.isReady());
  clock.advance(1s);

  EXPECT_EQ(attempts, (std::vector<long long>{2, 6, 14}));
  EXPECT_EQ(done.value(), 3);
}

}  // namespace
}  // namespace torvane::async
