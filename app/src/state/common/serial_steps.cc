/*
 * Chains a holder's steps. restart records the new load and resets the chain to wait for that load
 * to settle. Each call to then builds a run that waits for the previous link to settle, then for
 * the load to succeed, then for the step.
 */
#include "app/src/state/common/serial_steps.h"

#include <utility>

#include "app/src/state/common/settled_future.h"

namespace torvane::app::state {

namespace {

async::Future<void> runAfter(async::Future<void> previous, async::Future<void> load,
                             std::function<async::Future<void>()> step) {
  co_await settled(std::move(previous));
  co_await load;
  co_await step();
}

}  // namespace

void SerialSteps::restart(async::Future<void> load, std::string what) {
  async::spawn(load, std::move(what));
  load_ = std::move(load);
  last_ = settled(load_);
}

async::Future<void> SerialSteps::then(std::function<async::Future<void>()> step) {
  async::Future<void> run = runAfter(last_, load_, std::move(step));
  last_ = settled(run);
  return run;
}

}  // namespace torvane::app::state
