#include "app/src/state/instances/manual_instances_notifier.h"

#include <utility>

#include "app/src/state/common/app_state_services.h"
#include "app/src/state/common/settled_future.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app {

state::NotifierProvider<ManualInstancesNotifier> manualInstancesProvider("manualInstancesProvider");

std::vector<ManualInstance> ManualInstancesNotifier::build() {
  const std::uint64_t generation = ++buildGeneration_;
  loadFailed_ = false;
  lastStep_ = load(generation);
  return {};
}

async::Future<void> ManualInstancesNotifier::load(std::uint64_t generation) {
  const std::shared_ptr<ManualInstancesNotifier> self = shared_from_this();
  try {
    const std::vector<ManualFields> stored =
        co_await appStateServices().storage().getManualInstances();
    if (generation != buildGeneration_ || stored.empty()) co_return;
    std::vector<ManualInstance> loaded;
    loaded.reserve(stored.size());
    for (const ManualFields& fields : stored) loaded.push_back(ManualInstance::fromJson(fields));
    setState(std::move(loaded));
  } catch (...) {
    if (generation == buildGeneration_) loadFailed_ = true;
    sys::debugLog("Error loading manual instances: " +
                  async::printedForm(std::current_exception()));
  }
}

async::Future<bool> ManualInstancesNotifier::addInstance(std::string projectId,
                                                         GcpInstanceClientLib instance) {
  async::Completer<bool> added;
  lastStep_ = add(lastStep_, ManualInstance{std::move(projectId), std::move(instance)}, added);
  return added.future();
}

async::Future<void> ManualInstancesNotifier::add(async::Future<void> previous,
                                                 ManualInstance manual,
                                                 async::Completer<bool> added) {
  const std::shared_ptr<ManualInstancesNotifier> self = shared_from_this();
  co_await settled(std::move(previous));
  if (loadFailed_) {
    sys::debugLog("Manual instance " + manual.instance.name +
                  " not added: the stored manual instances could not be read");
    added.complete(false);
    co_return;
  }
  std::vector<ManualInstance> next = state();
  for (const ManualInstance& existing : next) {
    if (existing.sameInstanceAs(manual)) {
      added.complete(false);
      co_return;
    }
  }
  next.push_back(std::move(manual));
  setState(next);
  added.complete(true);
  co_await saveToStorage(std::move(next));
}

async::Future<void> ManualInstancesNotifier::saveToStorage(std::vector<ManualInstance> list) {
  std::vector<ManualFields> stored;
  stored.reserve(list.size());
  for (const ManualInstance& manual : list) stored.push_back(manual.toJson());
  try {
    co_await appStateServices().storage().saveManualInstances(std::move(stored));
  } catch (...) {
    sys::debugLog("Error saving manual instances: " + async::printedForm(std::current_exception()));
  }
}

}  // namespace torvane::app
