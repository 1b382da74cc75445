/*
 * Exercises the coroutine Future type: values and failures pass along co_await chains, an
 * exception escaping a body fails that coroutine's future and every awaiter above it, and bodies
 * start eagerly but resume only from the microtask queue, even when the awaited future is already
 * complete. drainMicrotasks must run before resumed results can be seen. FrameTracker counts the
 * by-value copies held in coroutine frames, showing that very long await loops and relay chains
 * finish without deep recursion and free every frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

Future<int> addOne(Future<int> input) {
  const int value = co_await input;
  co_return value + 1;
}

// A failure anywhere below, including in addOne, surfaces here as a thrown GenericFailure and
// becomes a "caught" text instead of failing the future.
Future<std::string> describe(Future<int> input) {
  try {
    const int value = co_await addOne(input);
    co_return "got " + std::to_string(value);
  } catch (const GenericFailure& failure) {
    co_return "caught " + failure.printed();
  }
}

TEST(CoroutineTest, AChainPassesTheValueAlong) {
  Completer<int> source;
  const Future<std::string> described = describe(source.future());

  source.complete(41);
  drainMicrotasks();

  ASSERT_TRUE(described.isReady());
  EXPECT_EQ(described.value(), "got 42");
}

TEST(CoroutineTest, AnAwaitedFailureIsRethrownInTheAwaiter) {
  Completer<int> source;
  const Future<std::string> described = describe(source.future());

  source.completeError(std::make_exception_ptr(GenericFailure("denied")));
  drainMicrotasks();

  // The failure passes through addOne unchanged and keeps the printed form "Exception: denied".
  EXPECT_EQ(described.value(), "caught Exception: denied");
}

Future<int> throwsAfterAwait(Future<void> gate) {
  co_await gate;
  throw StateError("gone");
}

Future<void> passesFailureOn(Future<int> inner) {
  co_await inner;
}

// The StateError escapes throwsAfterAwait, fails its future, is rethrown in passesFailureOn and
// fails the outer future, still classed as a programming error.
TEST(CoroutineTest, AnEscapedExceptionFailsTheCoroutinesFutureAndTheAwaitersAbove) {
  Completer<void> gate;
  const Future<void> outer = passesFailureOn(throwsAfterAwait(gate.future()));

  gate.complete();
  drainMicrotasks();

  ASSERT_TRUE(outer.hasError());
  EXPECT_TRUE(isProgrammingError(outer.error()));
  EXPECT_EQ(printedForm(outer.error()), "Bad state: gone");
}

Future<void> recordAround(std::vector<std::string>& log, Future<void> awaited) {
  log.push_back("before await");
  co_await awaited;
  log.push_back("after await");
}

TEST(CoroutineTest, TheBodyStartsAtOnceAndResumesFromAMicrotaskEvenWhenAlreadyComplete) {
  std::vector<std::string> log;
  const Future<void> running = recordAround(log, Future<void>::ready());

  EXPECT_EQ(log, std::vector<std::string>{"before await"});
  // The body ran up to its co_await synchronously, but it resumes only through a microtask
  // although the awaited future was ready.
  EXPECT_FALSE(running.isReady());

  drainMicrotasks();

  EXPECT_EQ(log, (std::vector<std::string>{"before await", "after await"}));
  EXPECT_TRUE(running.isReady());
}

Future<int> immediate() {
  co_return 3;
}

TEST(CoroutineTest, ABodyWithoutSuspensionCompletesSynchronously) {
  const Future<int> done = immediate();

  ASSERT_TRUE(done.isReady());
  EXPECT_EQ(done.value(), 3);
}

// Counts live copies; the coroutine frame holds one copy of each by-value parameter until the
// frame is freed.
struct FrameTracker {
  static inline int alive = 0;
  FrameTracker() { ++alive; }
  FrameTracker(const FrameTracker&) { ++alive; }
  ~FrameTracker() { --alive; }
};

Future<long> sumOfReadyValues(FrameTracker, int count) {
  long sum = 0;
  for (int i = 0; i < count; ++i) sum += co_await Future<int>::ready(i);
  co_return sum;
}

TEST(CoroutineTest, ManyAwaitsOnCompletedFuturesNeitherRecurseNorLeakFrames) {
  constexpr int kAwaits = 100000;
  // One copy is alive: the one held by the suspended coroutine's frame.
  Future<long> sum = sumOfReadyValues(FrameTracker{}, kAwaits);
  EXPECT_EQ(FrameTracker::alive, 1);

  // Each await on a ready future resumes through a microtask, so the 100000 awaits run one after
  // another instead of nesting on the stack.
  drainMicrotasks();

  ASSERT_TRUE(sum.isReady());
  // The sum of 0 through 99999 is kAwaits times (kAwaits minus 1) over 2, which is 4999950000, too
  // big for int and hence computed as long.
  EXPECT_EQ(sum.value(), static_cast<long>(kAwaits) * (kAwaits - 1) / 2);
  EXPECT_EQ(FrameTracker::alive, 0);
}

Future<int> relay(FrameTracker, Future<int> previous) {
  co_return co_await previous;
}

TEST(CoroutineTest, ALongChainCompletesWithoutResumingInlineAndFreesEveryFrame) {
  constexpr int kLinks = 100000;
  Completer<int> source;
  Future<int> last = source.future();
  // Each link awaits the one before it, so 100000 frames are alive at once until the source
  // completes.
  for (int i = 0; i < kLinks; ++i) last = relay(FrameTracker{}, last);
  EXPECT_EQ(FrameTracker::alive, kLinks);

  source.complete(9);
  // Completing the source resumes nothing inline; the chain advances only as microtasks drain.
  EXPECT_FALSE(last.isReady());
  drainMicrotasks();

  EXPECT_EQ(last.value(), 9);
  EXPECT_EQ(FrameTracker::alive, 0);
}

}  // namespace
}  // namespace torvane::async
