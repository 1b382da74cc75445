// The lines of an OpenSSH known-hosts file: the host names a line is for, written plainly
// (patterns separated by commas, "!" negating) or hashed, and the key it holds. Lines with a
// marker ("@revoked", "@cert-authority") and comments are nobody's pin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "native/src/ssh_keys/public_key.h"

namespace torvane::native::host_keys {

// Whether the line pins a key for `host`.
bool pinsHost(std::string_view line, std::string_view host);

// The key of a line that pins one.
std::optional<ssh_keys::PublicKey> pinnedKeyOf(std::string_view line);

// The line without `host` among its names; none when it named nothing else, and the line as it is
// when it does not pin a key for `host`.
std::optional<std::string> withoutHost(std::string_view line, std::string_view host);

// The line that pins `key` for `host`.
std::string pinLine(std::string_view host, const ssh_keys::PublicKey& key);

}  // namespace torvane::native::host_keys
