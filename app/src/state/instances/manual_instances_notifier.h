// The instances added by hand, in the order they were added; stored, never removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/src/state/instances/manual_instance.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app {

class ManualInstancesNotifier : public state::Notifier<std::vector<ManualInstance>>,
                                public std::enable_shared_from_this<ManualInstancesNotifier> {
 public:
  // Empty at first; the stored list is loaded in the background.
  std::vector<ManualInstance> build() override;

  // Applied to the loaded list and saved in the background. While the stored list could not be
  // read, nothing is added, so the unread entries are never overwritten. The result says
  // whether the instance was added (false: the list already held it, or could not be read);
  // it arrives before the save has ended.
  async::Future<bool> addInstance(std::string projectId, GcpInstanceClientLib instance);

  // Completes when the adds made so far are applied and their saves have ended.
  async::Future<void> idle() const { return lastStep_; }

 private:
  async::Future<void> load(std::uint64_t generation);
  // `added` learns whether the instance went into the list.
  async::Future<void> add(async::Future<void> previous, ManualInstance manual,
                          async::Completer<bool> added);
  async::Future<void> saveToStorage(std::vector<ManualInstance> list);

  std::uint64_t buildGeneration_ = 0;
  bool loadFailed_ = false;
  // Adds run one after another, each after the load.
  async::Future<void> lastStep_ = async::Future<void>::ready();
};

extern state::NotifierProvider<ManualInstancesNotifier> manualInstancesProvider;

}  // namespace torvane::app
