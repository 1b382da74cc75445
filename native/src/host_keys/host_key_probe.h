// The host key a VM's SSH server offers, read through its tunnel without logging in, and what a
// connection asks for so that a server with a pinned key offers that one.
#pragma once

#include <libssh/libssh.h>

#include <string>
#include <vector>

#include "native/src/ssh_keys/public_key.h"
#include "native/src/tunnels/tunnel_owner.h"

namespace torvane::native::host_keys {

// The host key algorithms in order of preference, the pinned keys' kinds first.
std::string hostKeyPreference(const std::vector<ssh_keys::PublicKey>& pinned);

// The host key algorithms of the pinned keys' kinds alone; empty without pins.
std::string pinnedKeyAlgorithms(const std::vector<ssh_keys::PublicKey>& pinned);

// The host key of a connected session. Throws NativeErrorException.
ssh_keys::PublicKey serverHostKey(ssh_session session);

// Connects through the tunnel, preferring the pinned kinds of key, and reads the key the server
// offers. Throws NativeErrorException.
ssh_keys::PublicKey offeredHostKey(const tunnels::TunnelOwner& tunnel,
                                   const std::vector<ssh_keys::PublicKey>& pinned);

}  // namespace torvane::native::host_keys
