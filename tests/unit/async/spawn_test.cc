/*
 * Tests spawn, which lets a future run with no observer and logs its failure under the label
 * given, with empty parentheses when no label is passed; a success logs nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

// Fails only after the gate completes, so the failure arises after spawn has returned.
Future<void> failsAfter(Future<void> gate) {
  co_await gate;
  throw GenericFailure("tunnel closed");
}

TEST(SpawnTest, AnEscapedFailureIsLoggedWithWhatWasRunning) {
  testing::LogCapture log;
  Completer<void> gate;
  spawn(failsAfter(gate.future()), "refresh tunnels");

  gate.complete();
  drainMicrotasks();

  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "Unhandled async error (refresh tunnels): Exception: tunnel closed");
}

TEST(SpawnTest, AFailureThatIsAlreadyThereIsLoggedToo) {
  testing::LogCapture log;
  // A future that has already failed is logged too; the empty parentheses come from the missing
  // label, and a StateError prints as "Bad state".
  spawn(Future<int>::failed(std::make_exception_ptr(StateError("no account"))));
  drainMicrotasks();

  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "Unhandled async error (): Bad state: no account");
}

TEST(SpawnTest, SuccessLogsNothing) {
  testing::LogCapture log;
  Completer<int> completer;
  spawn(completer.future(), "load");
  completer.complete(1);
  drainMicrotasks();

  // The completed value is simply discarded, and nothing is logged.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace torvane::async
