/*
 * Builds combinators over futures: whenAll counts completions in a shared block, and delay ties a
 * one-shot timer to a Completer.
 */
#include "platform/async/future.h"

namespace torvane::async {

Future<void> whenAll(std::vector<Future<void>> futures) {
  // An empty list completes at once instead of waiting for callbacks that would never come.
  if (futures.empty()) return Future<void>::ready();
  struct Gathering {
    std::size_t remaining;
    std::exception_ptr firstError;
    Completer<void> completer;
  };
  auto gathering = std::make_shared<Gathering>();
  gathering->remaining = futures.size();
  for (const Future<void>& future : futures) {
    future.then([gathering](const Future<void>& done) {
      // The first error is the first to reach its callback, not the first in input order, and
      // later errors are dropped.
      if (done.hasError() && !gathering->firstError) gathering->firstError = done.error();
      // Even after a failure, completion waits for every future: with three futures where the
      // second fails, it fails only after all three are done.
      if (--gathering->remaining > 0) return;
      if (gathering->firstError) {
        gathering->completer.completeError(gathering->firstError);
      } else {
        gathering->completer.complete();
      }
    });
  }
  return gathering->completer.future();
}

Future<void> delay(Clock& clock, std::chrono::milliseconds duration) {
  // The timer's callback owns the timer until it fires; the clock dropping the callback
  // releases both.
  struct Waiting {
    Completer<void> completer;
    Timer timer;
  };
  auto waiting = std::make_shared<Waiting>();
  waiting->timer = clock.startTimer(
      duration,
      [waiting] {
        waiting->completer.complete();
        // Dropping the timer breaks the cycle between Waiting and the callback that captures it.
        waiting->timer.reset();
      },
      false);
  return waiting->completer.future();
}

}  // namespace torvane::async
