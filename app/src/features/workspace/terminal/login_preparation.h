// Gets the user's key authorised on the VM before the terminal's ssh logs in with it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/async/future.h"

namespace torvane::app::features::workspace {

// The native core authorises ~/.ssh/google_compute_engine for the user on the VM behind the
// tunnel (OS Login or the VM's metadata, creating the key when missing) whenever it opens an SFTP
// session over that tunnel; listing "/" is the smallest call that opens one. Gives the name to log
// in with: the account's user name asked again, which is the one OS Login gave the key when that
// was not `userName`. Fails as the listing or the question fails.
async::Future<std::string> authorizeLoginKey(int localPort, std::string userName);

// ~/.ssh/google_compute_engine, when it is there.
std::optional<std::filesystem::path> loginKeyFile();

}  // namespace torvane::app::features::workspace
