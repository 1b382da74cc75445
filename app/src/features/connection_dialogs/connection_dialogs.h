// The options of an RDP or VNC launch, asked before the overview starts the client.
#pragma once

#include <optional>
#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/instances/rdp_credentials.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::features::connection_dialogs {

// Reads the credentials stored for the instance (readRdpCredentials) and, while `screen` is still
// shown, asks for the RDP options with them filled in. A store that cannot be read is named in a
// red snackbar and the dialog opens with empty fields, leaving what is stored alone unless the user
// saves or clears it. Nothing when cancelled.
async::Future<std::optional<RdpSettings>> askRdpSettings(ScreenContext context,
                                                         state::InstanceRef vm,
                                                         ui::AliveToken screen);

// The RDP dialog itself, "rdp-dialog": "rdp-username", "rdp-password", "rdp-domain",
// "rdp-save-credentials", "rdp-fullscreen", "rdp-width", "rdp-height", the failure
// "rdp-store-failure", "rdp-cancel" and "rdp-connect". "Connect" saves the credentials (or clears
// them when "Save Credentials" is off) and answers only once that worked. `stored` is none when
// the store could not be read: "Save Credentials" is then neither on nor off, and "Connect"
// changes the store only after the user has set it.
async::Future<std::optional<RdpSettings>> showRdpDialog(
    ScreenContext context, state::InstanceRef vm,
    std::optional<state::InstanceRdpCredentials> stored);

// "vnc-dialog": "vnc-password", "vnc-fullscreen", "vnc-width", "vnc-height", "vnc-view-only",
// "vnc-quality", "vnc-cancel" and "vnc-connect". Nothing is stored.
async::Future<std::optional<VncSettings>> showVncDialog(ScreenContext context);

}  // namespace torvane::app::features::connection_dialogs
