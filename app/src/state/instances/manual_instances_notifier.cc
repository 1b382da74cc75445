/*
 * Holds the hand-added instances and keeps them in step with storage. build queues an asynchronous
 * load on the serial steps_, and each add is queued after it. storeAdded writes the whole list and
 * publishes it only once the write succeeded. buildGeneration_ lets a load from an earlier build
 * leave the state alone, and addedOnceStored turns the queued step into the bool the caller gets.
 */
#include "app/src/state/instances/manual_instances_notifier.h"

#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

// The flag is read only after the step ends; if the step failed, the co_await rethrows and the
// bool future fails too.
async::Future<bool> addedOnceStored(async::Future<void> step, std::shared_ptr<bool> added) {
  co_await step;
  co_return *added;
}

}  // namespace

torvane::state::NotifierProvider<ManualInstancesNotifier> manualInstancesProvider(
    "manualInstancesProvider");

std::vector<ManualInstance> ManualInstancesNotifier::build() {
  // The generation is bumped before the load starts, so a load begun by an earlier build sees a
  // different number and sets nothing.
  steps_.restart(load(++buildGeneration_), "manual instances load");
  return {};
}

async::Future<void> ManualInstancesNotifier::load(std::uint64_t generation) {
  // Keeps the notifier alive across the suspension.
  const std::shared_ptr<ManualInstancesNotifier> self = shared_from_this();
  try {
    const std::vector<services::ManualFields> stored =
        co_await appStateServices().storage().getManualInstances();
    // An empty store leaves the empty list from build unchanged.
    if (generation != buildGeneration_ || stored.empty()) co_return;
    std::vector<ManualInstance> loaded;
    loaded.reserve(stored.size());
    // One malformed entry makes fromJson throw, so the whole load fails and nothing is set.
    for (const services::ManualFields& fields : stored)
      loaded.push_back(ManualInstance::fromJson(fields));
    setState(std::move(loaded));
  } catch (...) {
    sys::debugLog("Error loading manual instances: " +
                  async::printedForm(std::current_exception()));
    // Rethrown so that the step itself fails, not only the log.
    throw;
  }
}

async::Future<bool> ManualInstancesNotifier::addInstance(std::string projectId,
                                                         GcpInstanceClientLib instance) {
  // Written by storeAdded and read by addedOnceStored after the step ends; it stays false on
  // duplicates and failures.
  auto added = std::make_shared<bool>(false);
  async::Future<void> step =
      steps_.then([self = shared_from_this(),
                   manual = ManualInstance{std::move(projectId), std::move(instance)},
                   added] { return self->storeAdded(manual, added); });
  return addedOnceStored(std::move(step), std::move(added));
}

async::Future<void> ManualInstancesNotifier::storeAdded(ManualInstance manual,
                                                        std::shared_ptr<bool> added) {
  const std::shared_ptr<ManualInstancesNotifier> self = shared_from_this();
  // Works on a copy, so the shown list changes only after the save succeeds.
  std::vector<ManualInstance> next = state();
  for (const ManualInstance& existing : next) {
    // A duplicate ends the step with `added` false and nothing written.
    if (existing.sameInstanceAs(manual)) co_return;
  }
  next.push_back(std::move(manual));
  std::vector<services::ManualFields> stored;
  stored.reserve(next.size());
  // The whole list is rewritten on every add, not appended to.
  for (const ManualInstance& kept : next) stored.push_back(kept.toJson());
  try {
    co_await appStateServices().storage().saveManualInstances(std::move(stored));
  } catch (...) {
    sys::debugLog("Error saving manual instances: " + async::printedForm(std::current_exception()));
    // On failure, the state is unchanged and `added` stays false.
    throw;
  }
  setState(std::move(next));
  *added = true;
}

}  // namespace torvane::app::state
