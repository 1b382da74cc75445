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

// Whether the authorisation failed because the cloud refused it (the metadata or OS Login write
// answered 403): the key is then on the VM in no way that ssh could use.
bool keyAuthorisationRefused(const std::string& printedFailure);

// ~/.ssh/google_compute_engine, when it is there.
std::optional<std::filesystem::path> loginKeyFile();

}  // namespace torvane::app::features::workspace
