// The small dialogs a snapshot card opens: the deletion's confirmation, the new disk's name, the
// disk creation's progress and the restore commands.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/src/bridge/api/snapshots.h"
#include "app/src/features/snapshot_manager_dialog/restore_script.h"
#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::snapshot_manager_dialog {

// True only from "Delete".
async::Future<bool> confirmSnapshotDeletion(ui::RootLayer& root, const std::string& snapshotName);

// The new disk's name, trimmed; offered only once it follows the cloud's naming rule (the field
// says which rule it breaks otherwise). None when cancelled.
async::Future<std::optional<std::string>> askRestoreDiskName(ui::RootLayer& root,
                                                             const GcpSnapshot& snapshot,
                                                             const std::string& defaultName);

// A spinner that only its control closes.
std::shared_ptr<ui::DialogControl<bool>> showDiskCreationProgress(ui::RootLayer& root);

// The commands that swap the VM's disk for the new one, to read and to copy; in their place, when a
// name that would go into them breaks the cloud's naming rule, that it does.
void showRestoreCommands(ui::RootLayer& root, const RestoreScriptValues& values);

}  // namespace torvane::app::features::snapshot_manager_dialog
