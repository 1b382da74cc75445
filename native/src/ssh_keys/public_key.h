// OpenSSH public keys as one line ("ssh-ed25519 AAAA... comment") and in instance metadata
// ("user:ssh-ed25519 AAAA... comment" entries of the ssh-keys value).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::native::ssh_keys {

struct PublicKey {
  std::string type;  // such as "ssh-ed25519"
  std::string blob;  // the base64 key data

  bool operator==(const PublicKey&) const = default;
};

std::optional<PublicKey> parsePublicKeyLine(std::string_view line);

// Whether an ssh-keys metadata value already lets `user` log in with `key`.
bool sshKeysAuthorize(std::string_view sshKeys, const std::string& user, const PublicKey& key);

// The ssh-keys value with an entry for `user` and `key` added after the existing ones.
std::string sshKeysWith(std::string_view sshKeys, const std::string& user, const PublicKey& key);

}  // namespace torvane::native::ssh_keys
