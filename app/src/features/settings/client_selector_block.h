// The "RDP Client" and "VNC Client" sections: the preferred client among those installed.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <vector>

#include "platform/state/async_value.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::features::settings {

// A spinner while the installed clients are looked up, the failure, a warning card when none is
// installed, or one radio per client (named "settings-rdp-" + the client's name) with the
// preferred one selected, installed or not. `choose` gets the client the user picks. Managed.
Gtk::Widget& buildRdpClientSelector(
    const torvane::state::AsyncValue<std::vector<RdpClientType>>& installed,
    RdpClientType preferred, std::function<void(RdpClientType)> choose);
// The same over VNC clients, named "settings-vnc-" + the client's name.
Gtk::Widget& buildVncClientSelector(
    const torvane::state::AsyncValue<std::vector<VncClientType>>& installed,
    VncClientType preferred, std::function<void(VncClientType)> choose);

}  // namespace torvane::app::features::settings
