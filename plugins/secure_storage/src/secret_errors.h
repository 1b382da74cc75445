#pragma once

#include <glib.h>

namespace torvane::plugins::secure_storage {

inline constexpr char kLocked[] = "locked";
inline constexpr char kUnavailable[] = "unavailable";

// The channel's error code for a libsecret failure.
const char* error_code_for(const GError* error);

}  // namespace torvane::plugins::secure_storage
