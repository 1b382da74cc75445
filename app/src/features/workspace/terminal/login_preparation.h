// Gets the user's key authorised on the VM before the terminal's ssh logs in with it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"

namespace torvane::app::features::workspace {

// The native core authorises ~/.ssh/google_compute_engine on the VM (OS Login or the VM's
// metadata, creating the key when missing) for the account's user name, the one
// loginUserName() gives, without a tunnel. Gives the name to log in with: the one OS Login gave the
// key when that was not the looked-up one. Fails as the authorisation fails.
async::Future<std::string> authorizeLoginKey(state::InstanceRef vm);

// ~/.ssh/google_compute_engine, when it is there.
std::optional<std::filesystem::path> loginKeyFile();

}  // namespace torvane::app::features::workspace
