// Before a disconnect the user asked for: the SSHFS mounts that go through the tunnels about to
// close are named, and the user chooses to unmount them first, to leave them on a dead tunnel, or
// to keep the tunnels open.
#pragma once

#include <string>
#include <vector>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::common {

// True when the disconnect of `tunnelKeys` goes on: no live mount goes through them, or the user
// confirmed (the mounts they chose to end are unmounted by then). False when the user kept the
// tunnels, or a mount to end could not be unmounted (a snackbar says which).
async::Future<bool> settleMountsBeforeDisconnect(ScreenContext context,
                                                 std::vector<std::string> tunnelKeys);

// The user's disconnect of one tunnel, and of every tunnel of a VM, after that choice.
async::Future<void> disconnectTunnel(ScreenContext context, state::InstanceRef vm, int remotePort);
async::Future<void> disconnectTunnelsOf(ScreenContext context, state::InstanceRef vm);

}  // namespace torvane::app::features::common
