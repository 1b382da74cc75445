/*
 * Tests Future and Completer. A Completer settles a shared state once, with a value or an error,
 * and every Future taken from it or copied reads that state. Callbacks added with then never run
 * inside complete or then itself; they are queued as microtasks, so tests call drainMicrotasks
 * before checking what ran. Reading a value rethrows a stored error, and reading a pending future
 * throws StateError.
 */
#include "platform/async/future.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(GenericFailure(message));
}

TEST(FutureTest, CompletingNeverRunsCallbacksInTheCompletersStack) {
  Completer<int> completer;
  std::vector<int> seen;
  completer.future().then([&](const Future<int>& done) { seen.push_back(done.value()); });

  // complete makes the future ready at once, but the then callback waits for the microtask queue.
  completer.complete(7);

  EXPECT_TRUE(completer.future().isReady());
  EXPECT_TRUE(seen.empty());
  drainMicrotasks();
  EXPECT_EQ(seen, std::vector<int>{7});
}

TEST(FutureTest, ThenOnACompletedFutureStillWaitsForAMicrotask) {
  const Future<std::string> ready = Future<std::string>::ready("done");
  std::string seen;
  // The value is already there, yet the callback is deferred, so callers see the same ordering
  // whether or not the future had settled.
  ready.then([&](const Future<std::string>& done) { seen = done.value(); });

  EXPECT_EQ(seen, "");
  drainMicrotasks();
  EXPECT_EQ(seen, "done");
}

TEST(FutureTest, CallbacksRunInRegistrationOrder) {
  Completer<void> completer;
  std::vector<int> order;
  for (int i = 0; i < 3; ++i)
    completer.future().then([&, i](const Future<void>&) { order.push_back(i); });

  completer.complete();
  drainMicrotasks();

  // Three callbacks on one future run in the order they were added.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(FutureTest, AFailedFutureRethrowsItsErrorFromValue) {
  const Future<int> failed = Future<int>::failed(failure("no quota"));

  EXPECT_TRUE(failed.isReady());
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(printedForm(failed.error()), "Exception: no quota");
  EXPECT_THROW(failed.value(), GenericFailure);
  // The same holds for void futures: value() still rethrows even though there is nothing to
  // return.
  EXPECT_THROW(Future<void>::failed(failure("x")).value(), GenericFailure);
}

TEST(FutureTest, APendingFutureHasNoValueYet) {
  Completer<int> completer;
  const Future<int> pending = completer.future();

  EXPECT_FALSE(pending.isReady());
  EXPECT_FALSE(pending.hasError());
  // error() on a pending future is a null exception_ptr, not a thrown error.
  EXPECT_EQ(pending.error(), nullptr);
  EXPECT_THROW(pending.value(), StateError);
}

TEST(FutureTest, CompletingTwiceIsAStateErrorAndKeepsTheFirstOutcome) {
  // Covers both kinds of second completion after a successful first one; each must throw
  // StateError and leave the value 1.
  const std::vector<std::function<void(Completer<int>&)>> secondCompletions = {
      [](Completer<int>& c) { c.complete(2); },
      [](Completer<int>& c) { c.completeError(failure("late")); },
  };
  for (const auto& secondCompletion : secondCompletions) {
    Completer<int> completer;
    completer.complete(1);
    EXPECT_THROW(secondCompletion(completer), StateError);
    EXPECT_EQ(completer.future().value(), 1);
  }

  Completer<void> failedFirst;
  failedFirst.completeError(failure("first"));
  EXPECT_THROW(failedFirst.complete(), StateError);
  EXPECT_EQ(printedForm(failedFirst.future().error()), "Exception: first");
  // Runs what this test queued so nothing is left in the microtask queue for the next test.
  drainMicrotasks();
}

TEST(FutureTest, FailingWithoutAnErrorIsRejected) {
  Completer<int> completer;

  // A null exception_ptr is refused and leaves the completer open, so a later real completion is
  // still possible.
  EXPECT_THROW(completer.completeError(nullptr), ArgumentError);
  EXPECT_FALSE(completer.isCompleted());
  EXPECT_THROW(Future<void>::failed(nullptr), ArgumentError);
}

TEST(FutureTest, CopiesShareOneOutcome) {
  Completer<int> completer;
  // Copying a Completer shares its state: completing the copy completes the original and every
  // future taken from either.
  const Completer<int> completerCopy = completer;
  const Future<int> first = completer.future();
  const Future<int> second = first;

  completerCopy.complete(5);

  EXPECT_TRUE(completer.isCompleted());
  EXPECT_EQ(first.value(), 5);
  EXPECT_EQ(second.value(), 5);
}

}  // namespace
}  // namespace torvane::async
