// The snapshot manager of one VM: its disk snapshots, restoring one as a new disk, and creating
// one.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::snapshot_manager_dialog {

// Opens the dialog (card "snapshot-manager-dialog") over the context's root and completes, empty,
// when it closes; callers need not wait for it. After its first frame it selects the VM in
// snapshotProvider, which lists its snapshots.
async::Future<void> showSnapshotManager(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::snapshot_manager_dialog
