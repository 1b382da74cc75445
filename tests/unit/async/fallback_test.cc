/*
 * Tests withFallback, which runs a preferred way and, if it fails, passes the failure to a note
 * callback and then runs a fallback way whose outcome becomes the result. The Ways helper builds
 * both ways and the note so that every call lands in one ordered list. That lets each test check
 * which steps ran and in what order. Outcomes settle through microtasks, so each test drains them
 * before reading the result.
 */
#include "platform/async/fallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/failure.h"
#include "platform/async/microtask.h"

namespace torvane::async {
namespace {

// Wraps a GenericFailure whose printed form is "Exception: " followed by the message.
std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(GenericFailure(message));
}

// Records which ways ran and what the fallback was told, in order.
struct Ways {
  std::vector<std::string> ran;

  // Captures the name and outcome by value so the returned function outlives its arguments; the
  // name is recorded when the function is called, not when it is built.
  std::function<Future<int>()> way(std::string name, Future<int> outcome) {
    return [this, name, outcome] {
      ran.push_back(name);
      return outcome;
    };
  }
  std::function<void(const std::exception_ptr&)> note() {
    return [this](const std::exception_ptr& e) {
      ran.push_back("noted " + printedForm(e));
    };
  }
};

TEST(FallbackTest, ASucceedingPreferredWayIsTheOutcomeAndTheFallbackNeverRuns) {
  Ways ways;
  const Future<int> outcome = withFallback<int>(
      ways.way("rest", Future<int>::ready(1)), ways.note(), ways.way("cli", Future<int>::ready(2)));
  drainMicrotasks();
  EXPECT_EQ(outcome.value(), 1);
  // Only "rest" is recorded, so neither the note nor the fallback ran after a success.
  EXPECT_EQ(ways.ran, (std::vector<std::string>{"rest"}));
}

TEST(FallbackTest, AFailedPreferredWayIsNotedThenTheFallbackDecides) {
  struct Case {
    const char* what;
    Future<int> fallback;
    std::string outcome;
  };
  // Both cases share the same failing preferred way; the fallback's future, whether ready or
  // failed, becomes the outcome unchanged.
  const std::vector<Case> cases = {
      {"the fallback works", Future<int>::ready(2), "2"},
      {"the fallback fails too", Future<int>::failed(failure("cli down")), "Exception: cli down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ways ways;
    const Future<int> outcome =
        withFallback<int>(ways.way("rest", Future<int>::failed(failure("rest down"))), ways.note(),
                          ways.way("cli", c.fallback));
    drainMicrotasks();
    ASSERT_TRUE(outcome.isReady());
    // Folds success and failure into one string so both cases compare against the same field.
    EXPECT_EQ(outcome.hasError() ? printedForm(outcome.error()) : std::to_string(outcome.value()),
              c.outcome);
    EXPECT_EQ(ways.ran, (std::vector<std::string>{"rest", "noted Exception: rest down", "cli"}));
  }
}

TEST(FallbackTest, APreferredWayThatThrowsBeforeItsFutureFallsBackToo) {
  Ways ways;
  // This preferred way throws instead of returning a future. It is handled like a failed future:
  // the note sees the exception and the fallback runs. No "rest" entry appears because this way is
  // not built through Ways::way.
  const Future<void> outcome =
      withFallback<void>([]() -> Future<void> { throw GenericFailure("no core"); }, ways.note(),
                         [&ways] {
                           ways.ran.push_back("cli");
                           return Future<void>::ready();
                         });
  drainMicrotasks();
  ASSERT_TRUE(outcome.isReady());
  EXPECT_FALSE(outcome.hasError());
  EXPECT_EQ(ways.ran, (std::vector<std::string>{"noted Exception: no core", "cli"}));
}

}  // namespace
}  // namespace torvane::async
