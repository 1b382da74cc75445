// Preference values between the JSON file, the channel's GVariants and the application.
#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane::app::plugins {

// One preference as the application holds it.
using PreferenceValue = std::variant<std::string, std::vector<std::string>, std::int64_t, bool>;

// `s`, `as`, `x` or `b`; the result is floating.
GVariant* preferenceValueToVariant(const PreferenceValue& value);

// From `s`, `as`, `x`, `i` or `b`; none for any other type.
std::optional<PreferenceValue> preferenceValueFromVariant(GVariant* value);

// From `s`, `as`, `x`, `i` or `b`; none for any other type.
std::optional<nlohmann::json> preferenceFromVariant(GVariant* value);

// The whole store as `a{sv}`; the result is floating.
GVariant* preferencesToVariant(const nlohmann::json& preferences);

}  // namespace torvane::app::plugins
