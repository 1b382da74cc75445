// The ssh-keys item of an instance's metadata, changed through the Compute API.
#pragma once

#include <string>

#include "native/src/rest/compute_client.h"
#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::ssh_keys {

// Adds an entry for `user` and `key` unless one is there. The write carries the fingerprint of
// the metadata it was computed from, so keys that someone else adds meanwhile are never dropped:
// the API refuses a stale fingerprint (412), and the instance is read and written again.
// Throws NativeErrorException with the API's text.
void addKeyToInstanceMetadata(const rest::ComputeClient& client, const PublicKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user);

}  // namespace torvane::native::ssh_keys
