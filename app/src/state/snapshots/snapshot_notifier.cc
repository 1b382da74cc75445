/*
 * Holds the snapshot list of the selected VM and the calls that change it. setInstance records the
 * VM and invalidates, so build lists again for it. Each operation checks the caller's VM against
 * the selection, calls the native bridge, and invalidates after deleting or creating a snapshot.
 * Listing failures carry their VM, and snapshotsShownFor uses that tag and the list's own VM to
 * decide what one VM's screen shows.
 */
#include "app/src/state/snapshots/snapshot_notifier.h"

#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/state/snapshots/resource_name_rule.h"

namespace torvane::app::state {

const torvane::state::AsyncNotifierProvider<SnapshotNotifier> snapshotProvider("snapshotProvider");

SnapshotListingFailure::SnapshotListingFailure(InstanceRef vm, std::exception_ptr cause)
    : vm_(std::move(vm)), cause_(std::move(cause)) {}

std::string SnapshotListingFailure::printed() const {
  // Delegates to the cause, so the text shown is the wrapped failure's own.
  return async::printedForm(cause_);
}

async::Future<SnapshotList> SnapshotNotifier::build() {
  // Copied before the await, so a setInstance during the call cannot change which VM the result or
  // failure is tagged with.
  const std::optional<InstanceRef> vm = selected_;
  if (!vm) co_return SnapshotList{};
  std::exception_ptr failure;
  try {
    const wire::List<GcpSnapshot> listed =
        co_await bridge::listSnapshots(vm->projectId, vm->zone, vm->name);
    // A null list from the bridge counts as no snapshots.
    co_return SnapshotList{vm, listed ? *listed : std::vector<GcpSnapshot>{}};
  } catch (...) {
    failure = std::current_exception();
  }
  // A fault of the program is about no VM in particular, and is never retried.
  if (async::isProgrammingError(failure)) std::rethrow_exception(failure);
  // Any other failure is wrapped with the VM, so snapshotsShownFor shows it only on that VM's
  // screen.
  throw SnapshotListingFailure(*vm, failure);
}

void SnapshotNotifier::setInstance(InstanceRef vm) {
  selected_ = std::move(vm);
  ref().invalidateSelf();
}

void SnapshotNotifier::requireSelected(const InstanceRef& vm) const {
  if (!selected_) throw async::StateError("No VM is selected for its snapshots");
  if (*selected_ != vm) {
    throw async::StateError("The snapshots shown are of " + selected_->name + ", not of " +
                            vm.name);
  }
}

async::Future<void> SnapshotNotifier::deleteSnapshotByName(InstanceRef vm,
                                                           std::string snapshotName) {
  // Keeps the notifier alive across the native await; the selection check comes before any native
  // call.
  const std::shared_ptr<SnapshotNotifier> self = shared_from_this();
  requireSelected(vm);
  co_await bridge::deleteSnapshot(vm.projectId, snapshotName);
  ref().invalidateSelf();
}

async::Future<void> SnapshotNotifier::createDiskFromSnapshotByName(InstanceRef vm,
                                                                   std::string snapshotName,
                                                                   std::string diskName) {
  const std::shared_ptr<SnapshotNotifier> self = shared_from_this();
  requireSelected(vm);
  // Only the disk name is checked here; the snapshot name goes to the bridge as given.
  if (resourceNameProblem(diskName)) {
    throw async::ArgumentError("The disk name \"" + diskName + "\" breaks the cloud's naming rule");
  }
  co_await bridge::createDiskFromSnapshot(vm.projectId, vm.zone, snapshotName, diskName);
}

async::Future<void> SnapshotNotifier::createSnapshotForInstance(InstanceRef vm,
                                                                std::string snapshotName,
                                                                std::string description) {
  const std::shared_ptr<SnapshotNotifier> self = shared_from_this();
  requireSelected(vm);
  co_await bridge::createSnapshot(vm.projectId, vm.zone, vm.name, snapshotName, description);
  ref().invalidateSelf();
}

SnapshotsShown snapshotsShownFor(const torvane::state::AsyncValue<SnapshotList>& value,
                                 const InstanceRef& vm) {
  SnapshotsShown shown;
  // A present list wins over any error, and is shown only when tagged with this VM; a list for
  // another VM, or one with no VM, leaves the screen loading.
  if (const SnapshotList* list = value.valueOrNull(); list != nullptr) {
    if (list->vm == vm) {
      shown.kind = SnapshotsShown::Kind::list;
      shown.snapshots = &list->snapshots;
    }
    return shown;
  }
  // Neither a value nor an error means the first listing is still under way.
  if (!value.hasError()) return shown;
  try {
    std::rethrow_exception(value.error());
  } catch (const SnapshotListingFailure& failure) {
    // A listing failure for VM A seen from VM B's screen leaves B loading.
    if (failure.vm() != vm) return shown;
  } catch (...) {
    // Not about one VM: shown to every screen.
  }
  shown.kind = SnapshotsShown::Kind::failure;
  shown.failureText = async::printedForm(value.error());
  return shown;
}

}  // namespace torvane::app::state
