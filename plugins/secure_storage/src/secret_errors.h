// The secure storage channel's error codes and texts for libsecret failures.
#pragma once

#include <glib.h>

#include <string>

namespace torvane::plugins::secure_storage {

inline constexpr char kLocked[] = "locked";
inline constexpr char kUnavailable[] = "unavailable";

// The channel's error code for a libsecret failure.
const char* error_code_for(const GError* error);

// The failure's text for the user: when no Secret Service runs on the bus, it says so first.
std::string error_message_for(const GError* error);

}  // namespace torvane::plugins::secure_storage
