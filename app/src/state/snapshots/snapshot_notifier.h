// The disk snapshots of the one VM the snapshot manager works on, and the operations that change
// them. The list carries the VM it belongs to, so a screen for another VM never shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/bridge/api/snapshots.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/state/async_notifier.h"
#include "platform/state/async_notifier_provider.h"
#include "platform/state/async_value.h"

namespace torvane::app::state {

struct SnapshotList {
  // None while no VM has been selected; the list is then empty.
  std::optional<InstanceRef> vm;
  // In the native core's order.
  std::vector<GcpSnapshot> snapshots;

  bool operator==(const SnapshotList&) const = default;
};

// A failed listing, with the VM it was for; printed as the failure itself.
class SnapshotListingFailure : public async::Failure {
 public:
  SnapshotListingFailure(InstanceRef vm, std::exception_ptr cause);
  const InstanceRef& vm() const { return vm_; }
  std::string printed() const override;

 private:
  InstanceRef vm_;
  std::exception_ptr cause_;
};

class SnapshotNotifier : public torvane::state::AsyncNotifier<SnapshotList>,
                         public std::enable_shared_from_this<SnapshotNotifier> {
 public:
  // The selected VM's snapshots; an empty list, without a native call, while none is selected.
  async::Future<SnapshotList> build() override;

  // Selects the VM and lists its snapshots again, also when it was already selected.
  void setInstance(InstanceRef vm);
  const std::optional<InstanceRef>& selectedVm() const { return selected_; }

  // Each takes the VM its caller works on and fails, before any native call, when that is not
  // the selected one. Native failures reach the caller unchanged.
  // Lists again once the snapshot is gone.
  async::Future<void> deleteSnapshotByName(InstanceRef vm, std::string snapshotName);
  // Leaves the list as it is. The disk name must follow the cloud's naming rule.
  async::Future<void> createDiskFromSnapshotByName(InstanceRef vm, std::string snapshotName,
                                                   std::string diskName);
  // Lists again once the snapshot has been requested.
  async::Future<void> createSnapshotForInstance(InstanceRef vm, std::string snapshotName,
                                                std::string description);

 private:
  void requireSelected(const InstanceRef& vm) const;

  std::optional<InstanceRef> selected_;
};

extern const torvane::state::AsyncNotifierProvider<SnapshotNotifier> snapshotProvider;

// What a screen about `vm` shows of the holder's value: the loading state unless the value's list
// or failure is this VM's. An earlier result of this VM stays while it is listed again.
struct SnapshotsShown {
  enum class Kind { loading, failure, list };
  Kind kind = Kind::loading;
  const std::vector<GcpSnapshot>* snapshots = nullptr;
  std::string failureText;
};

SnapshotsShown snapshotsShownFor(const torvane::state::AsyncValue<SnapshotList>& value,
                                 const InstanceRef& vm);

}  // namespace torvane::app::state
