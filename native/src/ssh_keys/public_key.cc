/*
 * Parses OpenSSH public key lines, and reads and extends an ssh-keys metadata value. Keys match by
 * type and base64 data alone, so comments never decide a match.
 */
#include "native/src/ssh_keys/public_key.h"

#include <sstream>

#include "native/src/text/trimmed.h"

namespace torvane::native::ssh_keys {

std::optional<PublicKey> parsePublicKeyLine(std::string_view line) {
  std::istringstream words{text::trimmed(line)};
  PublicKey key;
  // Only the first two words are read, and a trailing comment is ignored. rfind(prefix, 0) below
  // is a starts-with test.
  if (!(words >> key.type >> key.blob)) return std::nullopt;
  if (key.type.rfind("ssh-", 0) != 0 && key.type.rfind("ecdsa-", 0) != 0 &&
      key.type.rfind("sk-", 0) != 0) {
    return std::nullopt;
  }
  return key;
}

bool sshKeysAuthorize(std::string_view sshKeys, const std::string& user, const PublicKey& key) {
  std::istringstream lines{std::string(sshKeys)};
  for (std::string line; std::getline(lines, line);) {
    const std::string entry = text::trimmed(line);
    const auto colon = entry.find(':');
    // The text before the first colon must equal `user` exactly: "jane:ssh-ed25519 K c" matches
    // user "jane" but not "jan".
    if (colon == std::string::npos || entry.compare(0, colon, user) != 0) continue;
    if (parsePublicKeyLine(entry.substr(colon + 1)) == key) return true;
  }
  return false;
}

std::string sshKeysWith(std::string_view sshKeys, const std::string& user, const PublicKey& key) {
  std::string value = text::trimmed(sshKeys);
  if (!value.empty()) value += '\n';
  value += user + ":" + key.type + " " + key.blob + " " + user;
  return value;
}

}  // namespace torvane::native::ssh_keys
