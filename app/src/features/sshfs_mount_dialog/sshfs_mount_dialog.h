// The SSHFS mount dialog of one VM: mounts a remote directory over the VM's port-22 tunnel, and
// lists, opens and unmounts the active mounts of every VM.
#pragma once

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::sshfs_mount_dialog {

// Opens the dialog (card "sshfs-mount-dialog") over the context's root and completes, empty, when
// it closes; callers need not wait for it. `tunnelPort` is the local port of the VM's port-22
// tunnel; "Mount" checks it again against the tunnel table.
async::Future<void> showSshfsMountDialog(ScreenContext context, state::InstanceRef vm,
                                         int tunnelPort);

// "Mount SSHFS" for a VM a screen shows: the VM's connected port-22 tunnel in its project and zone,
// or else a new one, then the dialog over it. The overview tab announces a new tunnel
// (`announceNewTunnel`); the instance menu has announced the whole action already. A tunnel that
// cannot be opened is reported in red; nothing is shown after the wait once `shown` is gone.
async::Future<void> mountSshfsFor(ScreenContext context, state::InstanceRef vm,
                                  ui::AliveToken shown, bool announceNewTunnel = false);

}  // namespace torvane::app::features::sshfs_mount_dialog
