/*
 * Tests realClock timers, which fire from the default GLib main context. A timer that must not
 * fire has no event to wait for, so most tests pump the context until a later sentinel timer fires
 * and then check what the earlier timers did.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "main_loop_poll.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"

namespace torvane::async {
namespace {

using namespace std::chrono_literals;

TEST(RealClockTest, AOneShotTimerFiresOnceOnTheMainContext) {
  int fired = 0;
  bool sentinel = false;
  const Timer timer = realClock().startTimer(
      1ms, [&] { ++fired; }, false);
  const Timer later = realClock().startTimer(
      20ms, [&] { sentinel = true; }, false);

  // The sentinel at 20 ms leaves time for any repeat of the 1 ms timer to show up in the count.
  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return sentinel; }));

  EXPECT_EQ(fired, 1);
}

TEST(RealClockTest, CancelledAndDroppedTimersDoNotFire) {
  bool cancelledFired = false;
  bool droppedFired = false;
  bool sentinel = false;
  const Timer cancelled = realClock().startTimer(
      1ms, [&] { cancelledFired = true; }, false);
  Timer dropped = realClock().startTimer(
      1ms, [&] { droppedFired = true; }, true);
  const Timer later = realClock().startTimer(
      20ms, [&] { sentinel = true; }, false);

  cancelled->cancel();
  // The dropped timer is periodic, so releasing its handle has to stop repeated firings as well as
  // the first one.
  dropped.reset();
  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return sentinel; }));

  EXPECT_FALSE(cancelledFired);
  EXPECT_FALSE(droppedFired);
}

TEST(RealClockTest, APeriodicTimerRepeatsUntilItCancelsItself) {
  int ticks = 0;
  Timer periodic;
  periodic = realClock().startTimer(
      1ms,
      [&] {
        // Resetting the handle on the third tick stops the timer and makes periodic null, which is
        // what the pump waits for.
        if (++ticks == 3) periodic.reset();
      },
      true);

  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return periodic == nullptr; }));
  bool sentinel = false;
  // A further 10 ms wait gives a fourth tick the chance to appear before the count is checked.
  const Timer later = realClock().startTimer(
      10ms, [&] { sentinel = true; }, false);
  ASSERT_TRUE(testing::pumpMainContextUntil([&] { return sentinel; }));

  EXPECT_EQ(ticks, 3);
}

TEST(RealClockTest, DelayCompletesThroughTheMainContext) {
  const Future<void> waited = delay(realClock(), 1ms);

  // delay needs no manual draining here: pumping the main context alone settles the future.
  EXPECT_TRUE(testing::pumpMainContextUntil([&] { return waited.isReady(); }));
}

}  // namespace
}  // namespace torvane::async
