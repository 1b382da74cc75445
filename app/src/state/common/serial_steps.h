// A holder's changes of what it stores, one after another and each after the load, so that each
// works on what the one before has left and nothing is written over a stored value that could not
// be read.
#pragma once

#include <functional>
#include <string>

#include "platform/async/future.h"

namespace torvane::app::state {

class SerialSteps {
 public:
  // The load of a new build: later steps wait for it, and fail as it failed. A failed load is
  // logged as `what`.
  void restart(async::Future<void> load, std::string what);

  // Runs `step` once the steps before it have ended, failed or not, and the load has succeeded;
  // completes as `step` does.
  async::Future<void> then(std::function<async::Future<void>()> step);

  // Completes when every step queued so far has ended.
  async::Future<void> idle() const { return last_; }

 private:
  async::Future<void> load_ = async::Future<void>::ready();
  async::Future<void> last_ = async::Future<void>::ready();
};

}  // namespace torvane::app::state
