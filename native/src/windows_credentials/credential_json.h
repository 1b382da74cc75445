// The keyring holds each credential as one JSON text.
#pragma once

#include <optional>
#include <string>

#include "torvane/schema/records.h"

namespace torvane::native::windows_credentials {

std::string credentialToJson(const WindowsCredential& credential);

// None when the text is not a credential (an item written by something else).
std::optional<WindowsCredential> credentialFromJson(const std::string& text);

}  // namespace torvane::native::windows_credentials
