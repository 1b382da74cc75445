/*
 * Tests whenAll, which combines futures into one that settles only after every input has settled.
 * For valued futures it yields the values in input order; for void futures it yields nothing. On
 * failure it reports the error that arrived first in time, not the first by position. An empty
 * input is ready at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(GenericFailure(message));
}

TEST(WhenAllTest, ValuesComeInInputOrderWhateverTheCompletionOrder) {
  std::vector<Completer<std::string>> completers(3);
  std::vector<Future<std::string>> futures;
  // The futures are taken before any completer completes, so whenAll receives them all pending.
  for (const auto& completer : completers) futures.push_back(completer.future());
  const Future<std::vector<std::string>> all = whenAll(futures);

  completers[2].complete("c");
  completers[0].complete("a");
  drainMicrotasks();
  // Inputs 2 and 0 have completed out of order; the result still waits for input 1.
  EXPECT_FALSE(all.isReady());
  completers[1].complete("b");
  drainMicrotasks();

  EXPECT_EQ(all.value(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(WhenAllTest, AFailureWaitsForTheRestAndTheFirstToArriveWins) {
  std::vector<Completer<int>> completers(3);
  std::vector<Future<int>> futures;
  for (const auto& completer : completers) futures.push_back(completer.future());
  const Future<std::vector<int>> all = whenAll(futures);

  // Input 1 fails before input 0, so its error wins even though input 0 comes first in the list.
  completers[1].completeError(failure("second failed first"));
  drainMicrotasks();
  completers[0].completeError(failure("first failed later"));
  drainMicrotasks();
  // Even with two failures, the combined future keeps waiting for input 2.
  EXPECT_FALSE(all.isReady());
  completers[2].complete(3);
  drainMicrotasks();

  ASSERT_TRUE(all.hasError());
  EXPECT_EQ(printedForm(all.error()), "Exception: second failed first");
}

TEST(WhenAllTest, NothingToWaitForIsReadyAtOnce) {
  // Empty inputs are ready without draining microtasks.
  EXPECT_TRUE(whenAll(std::vector<Future<int>>{}).value().empty());
  EXPECT_TRUE(whenAll(std::vector<Future<void>>{}).isReady());
}

TEST(WhenAllTest, VoidFuturesCompleteAfterAllAndFailWithTheFirstFailure) {
  Completer<void> first;
  Completer<void> second;
  const Future<void> succeeded = whenAll({Future<void>::ready(), first.future()});
  // An input that has already failed does not settle the combined future early; it still waits for
  // second.
  const Future<void> failed = whenAll({second.future(), Future<void>::failed(failure("down"))});
  drainMicrotasks();
  EXPECT_FALSE(succeeded.isReady());
  EXPECT_FALSE(failed.isReady());

  first.complete();
  second.complete();
  drainMicrotasks();

  EXPECT_FALSE(succeeded.hasError());
  ASSERT_TRUE(failed.hasError());
  EXPECT_EQ(printedForm(failed.error()), "Exception: down");
}

}  // namespace
}  // namespace torvane::async
