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

// Pins the key the VM's server offers through the tunnel on `localPort` when none is pinned, and
// gives the host key algorithms of the VM's pins, the only ones ssh may then negotiate. Fails when
// the store cannot be read, the server cannot be reached or it offers another key than one pinned
// meanwhile.
async::Future<std::string> pinHostKey(state::InstanceRef vm, int localPort);

// The change when the server behind the tunnel on `localPort` offers none of the VM's pinned
// keys; none when it offers one of them or when none is pinned.
async::Future<std::optional<HostKeyChange>> findHostKeyChange(state::InstanceRef vm, int localPort);

// Removes the VM's pins: its next connection pins the key its server offers then.
async::Future<void> forgetPinnedHostKeys(state::InstanceRef vm);

}  // namespace torvane::app::features::host_keys
