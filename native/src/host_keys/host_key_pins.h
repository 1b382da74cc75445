// Host keys pinned per VM (project, zone, instance), never per local port: tunnel ports change.
// One store for every connection to a VM, the terminal's ssh, SFTP and sshfs: an OpenSSH
// known-hosts file whose host names are the VMs' aliases, which OpenSSH clients check against with
// HostKeyAlias. Only this code writes it, under its lock, so that a VM has one pin whichever
// client reaches it first; OpenSSH clients only check against it. The pins of the store SFTP once
// kept alone are moved into it on first use. Thread-safe, and safe between processes (a lock
// file).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::host_keys {

// $XDG_DATA_HOME/com.torvane/ssh_known_hosts (XDG_DATA_HOME defaulting to ~/.local/share).
std::filesystem::path pinnedHostKeysFile();
// SFTP's store before there was one for all: sftp_known_hosts beside it.
std::filesystem::path formerSftpPinsFile();

// The name under which a VM's host key is pinned: "project/zone/instance".
std::string hostKeyAlias(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName);

// In the order of the store; a store that exists but cannot be read throws NativeErrorException.
std::vector<ssh_keys::PublicKey> pinnedHostKeys(const std::string& alias);

// Pins the key on first use. A VM with pins must offer one of them: else it throws
// NativeErrorException with a text that schema::reportsHostKeyChange() recognises.
void verifyHostKey(const std::string& alias, const ssh_keys::PublicKey& offered);

// Removes every pin of the VM, so that the next connection pins the key it offers; returns how
// many pins went. Throws NativeErrorException, and then changes nothing.
std::size_t forgetHostKeys(const std::string& alias);

}  // namespace torvane::native::host_keys
