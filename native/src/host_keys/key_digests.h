// The digests OpenSSH shows and files host keys under: a key's SHA256 fingerprint, and the
// hashed host names ("|1|salt|hash") of a known-hosts file.
#pragma once

#include <string>
#include <string_view>

#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::host_keys {

// "SHA256:" and the unpadded base64 digest of the key's data, as ssh prints it; empty when the
// key's data is not base64.
std::string sha256Fingerprint(const ssh_keys::PublicKey& key);

// The kind of key as ssh names it in its messages: "ED25519", "ECDSA", "RSA", ...
std::string keyKindName(const std::string& type);

// Whether a hashed host name field ("|1|" base64 salt "|" base64 HMAC-SHA1) stands for `host`.
bool hashedNameMatches(std::string_view field, std::string_view host);

}  // namespace torvane::native::host_keys
