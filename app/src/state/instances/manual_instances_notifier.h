// The instances added by hand, in the order they were added; stored, never removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/src/state/common/serial_steps.h"
#include "app/src/state/instances/manual_instance.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

class ManualInstancesNotifier : public torvane::state::Notifier<std::vector<ManualInstance>>,
                                public std::enable_shared_from_this<ManualInstancesNotifier> {
 public:
  // Empty at first; the stored list is loaded in the background.
  std::vector<ManualInstance> build() override;

  // Applied to the loaded list after the adds before it; the list shows the instance once it is
  // stored. The result says whether the instance was added (false: the list already held it).
  // It fails, adding nothing, when the store could not take the list or the stored list could
  // not be read, so the unread entries are never overwritten.
  async::Future<bool> addInstance(std::string projectId, GcpInstanceClientLib instance);

  // Completes when the adds made so far have ended.
  async::Future<void> idle() const { return steps_.idle(); }

 private:
  async::Future<void> load(std::uint64_t generation);
  // `added` learns whether the instance went into the list.
  async::Future<void> storeAdded(ManualInstance manual, std::shared_ptr<bool> added);

  std::uint64_t buildGeneration_ = 0;
  SerialSteps steps_;
};

extern torvane::state::NotifierProvider<ManualInstancesNotifier> manualInstancesProvider;

}  // namespace torvane::app::state
