// Asks for one remote port of the VM to open a tunnel to: a service preset or a typed port.
#pragma once

#include <optional>

#include "platform/async/future.h"
#include "platform/ui/root_layer.h"

namespace torvane::app::features::connection_dialogs {

// Named "custom-tunnel-dialog": chips "port-preset-<port>", the field "custom-port-field", what
// is wrong with a typed text that is no port "custom-port-refused", the note
// "custom-port-selected", "custom-tunnel-cancel" and "custom-tunnel-connect". Completes with
// the port on "Connect" (or Enter in the field while a port is chosen), with nothing otherwise.
async::Future<std::optional<int>> showCustomTunnelDialog(ui::RootLayer& root);

}  // namespace torvane::app::features::connection_dialogs
