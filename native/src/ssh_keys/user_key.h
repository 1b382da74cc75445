// The user's key for the VMs, where the cloud CLI keeps it: ~/.ssh/google_compute_engine.
#pragma once

#include <filesystem>
#include <string>

#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::ssh_keys {

struct UserKey {
  std::filesystem::path privateKeyFile;
  std::filesystem::path publicKeyFile;
  PublicKey publicKey;
};

std::filesystem::path userKeyFile();

// The key pair, created (ed25519, no passphrase, `comment` as its comment) when it is missing,
// its public half restored from the private one when only that is missing.
// Throws NativeErrorException.
UserKey ensureUserKey(const std::string& comment);

}  // namespace torvane::native::ssh_keys
