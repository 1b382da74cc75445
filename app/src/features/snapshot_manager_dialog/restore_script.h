// The commands that swap a disk of a VM for a disk restored from a snapshot. The application only
// shows and copies them; the user runs them.
#pragma once

#include <string>

namespace torvane::app::features::snapshot_manager_dialog {

// What the snapshotted disk is to the VM.
enum class SnapshottedDisk { boot, data, unknown };

struct RestoreScriptValues {
  std::string projectId;
  std::string instanceName;
  std::string zone;
  std::string sourceDisk;
  std::string newDisk;
  SnapshottedDisk sourceIs = SnapshottedDisk::unknown;
};

// Stops the VM first (neither a boot disk nor a mounted data disk is swapped safely on a running
// VM), then detaches the old disk, attaches the new one in its place (as the boot disk for a boot
// disk) and starts the VM. A disk not known to be a data disk is taken for the boot disk, and the
// script says so. Deleting the old disk is left commented out, and the script says so: nothing
// copied from here destroys data. Every value is one shell word, shown as it is pasted.
std::string restoreScript(const RestoreScriptValues& values);

}  // namespace torvane::app::features::snapshot_manager_dialog
