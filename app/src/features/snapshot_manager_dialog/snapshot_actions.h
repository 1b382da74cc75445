// What a snapshot card's buttons start: the deletion after a confirmation, and the restore of the
// snapshot as a new disk. A card's buttons stay insensitive while one of its actions runs.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/features/snapshot_manager_dialog/restore_script.h"
#include "app/src/state/snapshots/snapshot_notifier.h"
#include "platform/async/future.h"

namespace torvane::app::features::snapshot_manager_dialog {

class SnapshotActions : public std::enable_shared_from_this<SnapshotActions> {
 public:
  // `changed` runs whenever a snapshot becomes busy or free again.
  SnapshotActions(ScreenContext context, state::InstanceRef vm, std::function<void()> changed);

  bool isBusy(const std::string& snapshotName) const { return busy_.contains(snapshotName); }

  void remove(GcpSnapshot snapshot);
  void restore(GcpSnapshot snapshot);

  // The list has gone: what still runs shows nothing more and changes nothing on screen.
  void detach();

 private:
  async::Future<void> runRemoval(GcpSnapshot snapshot);
  async::Future<void> runRestore(GcpSnapshot snapshot);
  // Whether the snapshot's disk boots the VM, which decides the commands that swap it.
  async::Future<SnapshottedDisk> snapshottedDisk(std::string sourceDisk);
  bool shown() const { return changed_ != nullptr; }
  // False when that snapshot is busy already.
  bool claim(const std::string& snapshotName);
  void release(const std::string& snapshotName);

  ScreenContext context_;
  state::InstanceRef vm_;
  std::function<void()> changed_;
  std::set<std::string> busy_;
};

}  // namespace torvane::app::features::snapshot_manager_dialog
