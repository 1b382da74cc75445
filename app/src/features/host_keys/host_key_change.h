// A VM whose server offers another host key than the one pinned for it, found through its
// tunnel, and forgetting the old key once the user has chosen to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "torvane/schema/records_host_keys.h"

namespace torvane::app::features::host_keys {

struct HostKeyChange {
  std::vector<HostKeyFingerprint> pinned;
  HostKeyFingerprint offered;
};

// Whether a key is pinned for the VM; fails when the store cannot be read.
async::Future<bool> hasPinnedHostKey(state::InstanceRef vm);

// The change when the server behind the tunnel on `localPort` offers none of the VM's pinned
// keys; none when it offers one of them or when none is pinned.
async::Future<std::optional<HostKeyChange>> findHostKeyChange(state::InstanceRef vm, int localPort);

// Removes the VM's pins: its next connection pins the key its server offers then.
async::Future<void> forgetPinnedHostKeys(state::InstanceRef vm);

}  // namespace torvane::app::features::host_keys
