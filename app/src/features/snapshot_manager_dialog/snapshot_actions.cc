/*
 * Runs a snapshot card's deletion and restore as detached coroutines. busy_ holds each snapshot's
 * name from claim until release, and the list hears about each change through changed_. Once
 * detach clears changed_, a running action still finishes its cloud call and reports failures on
 * the window, but it stops changing the list and shows no success.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_actions.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/snapshot_manager_dialog/restore_script.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_dialogs.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_names.h"
#include "app/src/services/date_time_fields.h"
#include "platform/async/failure.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::snapshot_manager_dialog {

using ui::tr;

SnapshotActions::SnapshotActions(ScreenContext context, state::InstanceRef vm,
                                 std::function<void()> changed)
    : context_(context), vm_(std::move(vm)), changed_(std::move(changed)) {}

void SnapshotActions::remove(GcpSnapshot snapshot) {
  // claim comes first, so a second click on the same snapshot while its action runs starts
  // nothing.
  if (claim(snapshot.name)) async::spawn(runRemoval(std::move(snapshot)), "snapshot deletion");
}

void SnapshotActions::restore(GcpSnapshot snapshot) {
  if (claim(snapshot.name)) async::spawn(runRestore(std::move(snapshot)), "snapshot restore");
}

void SnapshotActions::detach() {
  // shown() reads only this, so clearing it is what silences every running action.
  changed_ = nullptr;
}

bool SnapshotActions::claim(const std::string& snapshotName) {
  // insert's second is false when the name is already busy, and a detached list claims nothing.
  if (!shown() || !busy_.insert(snapshotName).second) return false;
  // Lets the list rebuild the card with its buttons insensitive.
  changed_();
  return true;
}

void SnapshotActions::release(const std::string& snapshotName) {
  // Erased even when detached, so busy_ never keeps a finished snapshot.
  busy_.erase(snapshotName);
  if (shown()) changed_();
}

async::Future<void> SnapshotActions::runRemoval(GcpSnapshot snapshot) {
  // Holds this object alive across every suspension, even after the list drops its own reference.
  const std::shared_ptr<SnapshotActions> self = shared_from_this();
  const bool confirmed = co_await confirmSnapshotDeletion(context_.root, snapshot.name);
  // The list may have gone while the confirmation was open.
  if (!confirmed || !shown()) {
    release(snapshot.name);
    co_return;
  }
  // A failure is told on the window, also once the manager is closed; a success only in it.
  const common::FailureTeller tell = common::failureTellerOn(context_.root);
  // The failure is kept rather than rethrown so that release runs on both paths before anything is
  // told.
  std::exception_ptr failure;
  try {
    co_await context_.container.notifier(state::snapshotProvider)
        .deleteSnapshotByName(vm_, snapshot.name);
  } catch (...) {
    failure = std::current_exception();
  }
  release(snapshot.name);
  if (failure) {
    // TRANSLATORS: %1 is the error message of why the snapshot could not be deleted.
    tell(ui::compose(tr("Error deleting: %1"), {async::printedForm(failure)}));
  } else if (shown()) {
    ui::showSnackbar(context_.root,
                     // TRANSLATORS: %1 is the snapshot's name.
                     ui::compose(tr("Snapshot \"%1\" deleted."), {ui::visibleText(snapshot.name)}),
                     ui::Tone::success);
  }
}

async::Future<void> SnapshotActions::runRestore(GcpSnapshot snapshot) {
  const std::shared_ptr<SnapshotActions> self = shared_from_this();
  // The default name comes from the snapshot's source disk and the clock's local time.
  const std::string defaultName = defaultRestoreDiskName(
      snapshot.sourceDisk, services::localDateTime(context_.container.clock().now()));
  const std::optional<std::string> diskName =
      co_await askRestoreDiskName(context_.root, snapshot, defaultName);
  if (!diskName || !shown()) {
    release(snapshot.name);
    co_return;
  }
  // The spinner opens before the disk is created and stays open until the boot-disk lookup ends.
  const std::shared_ptr<ui::DialogControl<bool>> progress = showDiskCreationProgress(context_.root);
  const common::FailureTeller tell = common::failureTellerOn(context_.root);
  std::exception_ptr failure;
  try {
    co_await context_.container.notifier(state::snapshotProvider)
        .createDiskFromSnapshotByName(vm_, snapshot.name, *diskName);
  } catch (...) {
    failure = std::current_exception();
  }
  SnapshottedDisk sourceIs = SnapshottedDisk::unknown;
  // The lookup runs only after a success, since only a success goes on to the script.
  if (!failure) sourceIs = co_await snapshottedDisk(snapshot.sourceDisk);
  // The spinner is not dismissible, so this cancel is what closes it on both paths.
  progress->cancel();
  release(snapshot.name);
  if (failure) {
    // TRANSLATORS: %1 is the error message of why no disk could be made from the snapshot.
    tell(ui::compose(tr("Error creating disk: %1"), {async::printedForm(failure)}));
    co_return;
  }
  // A failure is told even without the list; the commands are shown only while it is still shown.
  if (!shown()) co_return;
  showRestoreCommands(
      context_.root, {vm_.projectId, vm_.name, vm_.zone, snapshot.sourceDisk, *diskName, sourceIs});
}

async::Future<SnapshottedDisk> SnapshotActions::snapshottedDisk(std::string sourceDisk) {
  const std::shared_ptr<SnapshotActions> self = shared_from_this();
  try {
    // The snapshot's disk is the boot disk only when its name equals the VM's current boot disk
    // name; any other name counts as a data disk.
    const std::string boot = co_await bridge::getBootDiskName(vm_.projectId, vm_.zone, vm_.name);
    co_return boot == sourceDisk ? SnapshottedDisk::boot : SnapshottedDisk::data;
  } catch (...) {
    // The script then says that it could not tell.
    co_return SnapshottedDisk::unknown;
  }
}

}  // namespace torvane::app::features::snapshot_manager_dialog
