// The ssh-keys item of an instance's metadata, changed through the Compute API.
#pragma once

#include <string>

#include "native/src/rest/compute_client.h"
#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::ssh_keys {

// Adds an entry for `user` and `key` unless one is there, and returns once the VM's metadata holds
// it. The write carries the fingerprint of the metadata it was computed from, and the API refuses
// a stale one (412); but it takes two writes of one fingerprint while neither is applied, and the
// later one undoes the earlier. So once its write is done and the VM's other metadata writes
// under way have ended, the metadata is read back, and the key added again while it is missing.
// Throws NativeErrorException with the API's text.
void addKeyToInstanceMetadata(const rest::ComputeClient& client, const PublicKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user);

}  // namespace torvane::native::ssh_keys
