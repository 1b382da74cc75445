// Host keys pinned per VM (project, zone, instance), never per local port: tunnel ports change.
// The file is an OpenSSH known-hosts file whose host names are the VMs' aliases, so that OpenSSH
// clients (sshfs) can check against it with HostKeyAlias.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "native/src/ssh_keys/public_key.h"

namespace torvane::native {

// $XDG_DATA_HOME/com.torvane/sftp_known_hosts (XDG_DATA_HOME defaulting to ~/.local/share).
std::filesystem::path pinnedHostKeysFile();

// The name under which a VM's host key is pinned: "project/zone/instance".
std::string hostKeyAlias(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName);

std::optional<PublicKey> pinnedHostKey(const std::string& alias);

// Records the key on first use; throws NativeErrorException when a different key is pinned.
void verifyHostKey(const std::string& alias, const PublicKey& offered);

}  // namespace torvane::native
