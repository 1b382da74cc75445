// After an action of ours changed a VM in the cloud (a power operation, a doctor's fix that starts
// it): the VM read again where the resource tree, the overview tab and the actions they offer
// take it from, so none of them goes on showing the state it had before.
#pragma once

#include <utility>

#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/instances/instances_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/future.h"

namespace torvane::app::state {

// `reach` is what the caller reaches the holders through: a holder's torvane::state::Ref or a
// screen's torvane::state::ProviderContainer.
template <class Reach>
async::Future<void> rereadChangedInstance(Reach& reach, InstanceRef vm) {
  reach.invalidate(instancesProvider);
  return reach.notifier(multiProjectProvider)
      .refreshInstance(std::move(vm.projectId), std::move(vm.zone), std::move(vm.name));
}

}  // namespace torvane::app::state
