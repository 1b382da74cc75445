/*
 * Checks how a provider container retries failed futures: a failure is retried on a timer while
 * the value stays loading, and the error is shown only after ten retries. Each test drives a fake
 * clock by hand and drains microtasks so the computation and its continuations have run before the
 * checks. Attempts supplies the computation, counting calls and recording when each started, so a
 * test can compare the retry timeline against expected milliseconds. Invalidation, kept previous
 * data, synchronous throws and errors that are never retried are covered by separate tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/fake_clock.h"
#include "platform/async/future.h"
#include "platform/async/microtask.h"
#include "platform/state/async_value.h"
#include "platform/state/future_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"

namespace torvane::state {
namespace {

using std::chrono::milliseconds;

// A computation that fails the given number of times with the given error, then yields the
// number of its attempt; it records when each attempt started, in ms since the clock's start.
struct Attempts {
  // Takes the clock by reference, so the fake clock must outlive this object; failures may be
  // changed later because the provider reads it on every attempt.
  Attempts(async::FakeClock& clock, int failures, std::exception_ptr error)
      : clock(clock), failures(failures), error(std::move(error)) {}

  async::FakeClock& clock;
  int failures;
  std::exception_ptr error;
  // Milliseconds since FakeClock::defaultStart at each attempt, one entry per call, so its size is
  // the number of the current attempt.
  std::vector<long> startedAt;
  // The lambda captures this, so the Attempts object must outlive any container that reads the
  // provider.
  FutureProvider<int> provider{
      "listingProvider", [this](Ref&) {
        startedAt.push_back(std::chrono::duration_cast<milliseconds>(
                                this->clock.now() - async::FakeClock::defaultStart())
                                .count());
        // The attempt number is compared after recording it: with failures = 2, attempts 1 and 2
        // fail and attempt 3 returns 3; with failures = 0 the first attempt returns 1.
        if (static_cast<int>(startedAt.size()) <= failures) {
          return async::Future<int>::failed(error);
        }
        return async::Future<int>::ready(static_cast<int>(startedAt.size()));
      }};
};

// A generic failure, which the first test expects to print as "Exception: PERMISSION_DENIED" and
// to be retried, unlike the StateError and ArgumentError cases below.
std::exception_ptr worldFailure() {
  return std::make_exception_ptr(async::GenericFailure("PERMISSION_DENIED"));
}

TEST(RetryTest, FailureIsRetriedTenTimesOnTheBackOffTimelineThenShown) {
  async::FakeClock clock;
  // 1000 failures is more than the retries allowed, so every attempt fails.
  Attempts attempts(clock, 1000, worldFailure());
  ProviderContainer container(clock);
  std::vector<AsyncValue<int>> seen;
  Subscription subscription = container.watch(
      attempts.provider, [&](const AsyncValue<int>& next) { seen.push_back(next); });
  async::drainMicrotasks();

  // 38.2 s is the tenth retry; each step stops just short of the next one.
  const std::vector<long> expected{0,     200,   600,   1400,  3000, 6200,
                                   12600, 19000, 25400, 31800, 38200};
  // The gaps in expected double from 200 ms to 6400 ms and then stay at 6400; each step stops 1 ms
  // before the due attempt, checks that the count has not grown and the value is still loading
  // without error, then steps the last 1 ms so the attempt runs.
  for (std::size_t step = 1; step < expected.size(); ++step) {
    clock.advance(milliseconds(expected[step] - expected[step - 1] - 1));
    EXPECT_EQ(attempts.startedAt.size(), step) << "before retry " << step;
    const AsyncValue<int> waiting = container.read(attempts.provider);
    EXPECT_TRUE(waiting.isLoading());
    EXPECT_FALSE(waiting.hasError());
    clock.advance(milliseconds(1));
  }

  EXPECT_EQ(attempts.startedAt, expected);
  const AsyncValue<int> shown = container.read(attempts.provider);
  EXPECT_FALSE(shown.isLoading());
  ASSERT_TRUE(shown.hasError());
  EXPECT_EQ(async::printedForm(shown.error()), "Exception: PERMISSION_DENIED");
  // No timer is left once the error is shown, so nothing runs later.
  EXPECT_EQ(clock.pendingTimers(), 0u);
  // Only the final state carried the error.
  for (std::size_t index = 0; index + 1 < seen.size(); ++index)
    EXPECT_FALSE(seen[index].hasError());

  // Ten more minutes start no twelfth attempt: the first run plus ten retries is the end.
  clock.advance(std::chrono::minutes(10));
  EXPECT_EQ(attempts.startedAt.size(), expected.size());
}

TEST(RetryTest, RetryThatSucceedsShowsTheDataWithoutEverShowingTheError) {
  async::FakeClock clock;
  Attempts attempts(clock, 2, worldFailure());
  ProviderContainer container(clock);
  bool errorSeen = false;
  Subscription subscription = container.watch(
      attempts.provider, [&](const AsyncValue<int>& next) { errorSeen |= next.hasError(); });
  async::drainMicrotasks();

  // Attempts fall at 0, 200 and 600 ms; the third succeeds and returns 3.
  clock.advance(milliseconds(600));

  EXPECT_EQ(attempts.startedAt, (std::vector<long>{0, 200, 600}));
  EXPECT_EQ(container.read(attempts.provider).value(), 3);
  // errorSeen accumulates over every notification, so any error state shown in between would fail
  // the test.
  EXPECT_FALSE(errorSeen);
}

TEST(RetryTest, InvalidationStartsAFreshCountAndCancelsThePendingRetry) {
  async::FakeClock clock;
  Attempts attempts(clock, 1000, worldFailure());
  ProviderContainer container(clock);
  container.read(attempts.provider);
  async::drainMicrotasks();
  clock.advance(milliseconds(600));  // three attempts, the next due at 1400
  ASSERT_EQ(attempts.startedAt.size(), 3u);

  // Invalidating at 600 ms starts the computation over, so its retry delays begin again at 200 ms.
  container.invalidate(attempts.provider);
  container.read(attempts.provider);
  async::drainMicrotasks();
  clock.advance(milliseconds(200));

  // The fresh computation at 600 and its first retry 200 ms later; the old 1400 one is gone.
  EXPECT_EQ(attempts.startedAt, (std::vector<long>{0, 200, 600, 600, 800}));
  clock.advance(milliseconds(600));
  // By 1400 ms the fresh chain has started at 600, 800 and 1200 (gaps 200 and 400), and nothing
  // started at 1400, so the old chain's timer was cancelled.
  EXPECT_EQ(attempts.startedAt.back(), 1200);
}

TEST(RetryTest, PreviousDataIsKeptWhileRetrying) {
  async::FakeClock clock;
  Attempts attempts(clock, 0, worldFailure());
  ProviderContainer container(clock);
  container.read(attempts.provider);
  async::drainMicrotasks();
  ASSERT_EQ(container.read(attempts.provider).value(), 1);

  // Every later attempt fails, since the lambda reads failures each time.
  attempts.failures = 1000;
  container.invalidate(attempts.provider);
  container.read(attempts.provider);
  async::drainMicrotasks();
  // The fresh run at 0 is followed by retries at 200, 600, 1400 and 3000 ms, all within the ten
  // allowed.
  clock.advance(milliseconds(3000));

  const AsyncValue<int> retrying = container.read(attempts.provider);
  EXPECT_TRUE(retrying.isLoading());
  EXPECT_FALSE(retrying.hasError());
  // The value of the successful first computation (1) stays readable while the new one is loading.
  EXPECT_EQ(retrying.value(), 1);
}

TEST(RetryTest, ComputationThatThrowsBeforeReturningAFutureIsRetriedToo) {
  async::FakeClock clock;
  int calls = 0;
  const FutureProvider<int> throwingProvider("throwingProvider", [&](Ref&) -> async::Future<int> {
    // The first call throws synchronously instead of returning a failed future; the retry 200 ms
    // later returns 7.
    if (++calls == 1) throw async::GenericFailure("offline");
    return async::Future<int>::ready(7);
  });
  ProviderContainer container(clock);

  // Reading starts the computation, and the throw shows as loading, not as an error.
  EXPECT_TRUE(container.read(throwingProvider).isLoading());
  async::drainMicrotasks();
  clock.advance(milliseconds(200));

  EXPECT_EQ(container.read(throwingProvider).value(), 7);
}

class ProgrammingErrorTest : public ::testing::TestWithParam<std::exception_ptr> {};

// Each parameter is one error kind; the Attempts would fail every time, yet only one attempt is
// made and no timer is scheduled.
TEST_P(ProgrammingErrorTest, IsShownAtOnceWithoutRetrying) {
  async::FakeClock clock;
  Attempts attempts(clock, 1000, GetParam());
  ProviderContainer container(clock);
  container.read(attempts.provider);
  async::drainMicrotasks();

  const AsyncValue<int> shown = container.read(attempts.provider);
  EXPECT_FALSE(shown.isLoading());
  EXPECT_TRUE(shown.hasError());
  EXPECT_EQ(clock.pendingTimers(), 0u);
  clock.advance(std::chrono::minutes(1));
  EXPECT_EQ(attempts.startedAt.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgrammingErrorTest,
    ::testing::Values(std::make_exception_ptr(async::StateError("state")),
                      std::make_exception_ptr(async::ArgumentError("argument"))));

}  // namespace
}  // namespace torvane::state
