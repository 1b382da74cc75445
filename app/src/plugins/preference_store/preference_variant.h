// Preference values between the JSON file and the channel's GVariants.
#pragma once

#include <glib.h>

#include <optional>

#include <nlohmann/json.hpp>

namespace torvane::app {

// `s`, `as`, `x` or `b`; the result is floating.
GVariant* preferenceToVariant(const nlohmann::json& value);

// From `s`, `as`, `x`, `i` or `b`; none for any other type.
std::optional<nlohmann::json> preferenceFromVariant(GVariant* value);

// The whole store as `a{sv}`; the result is floating.
GVariant* preferencesToVariant(const nlohmann::json& preferences);

}  // namespace torvane::app
