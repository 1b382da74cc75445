// The commands that swap a VM's boot disk for a disk restored from a snapshot. The application
// only shows and copies them; the user runs them.
#pragma once

#include <string>

namespace torvane::app {

struct RestoreScriptValues {
  std::string instanceName;
  std::string sourceDisk;
  std::string newDisk;
  std::string zone;
};

// Stops the VM first (a boot disk cannot be swapped on a running VM), then detaches the old boot
// disk, attaches the new one as the boot disk and starts the VM. Deleting the old disk is left
// commented out, and the script says so: nothing copied from here destroys data.
std::string restoreScript(const RestoreScriptValues& values);

}  // namespace torvane::app
