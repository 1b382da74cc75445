/*
 * Converts one preference between the application's PreferenceValue, the channel's GVariant and
 * the stored JSON. Both JSON conversions go through the two PreferenceValue functions. A JSON
 * value is read into a PreferenceValue and then turned into a GVariant. A GVariant read back
 * becomes a PreferenceValue and then JSON. Reading also accepts a 32-bit integer, while writing an
 * integer always gives `x`.
 */
#include "app/src/plugins/preference_store/preference_variant.h"

#include <string>
#include <utility>
#include <vector>

namespace torvane::app::plugins {

GVariant* preferenceValueToVariant(const PreferenceValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return g_variant_new_string(text->c_str());
  }
  if (const auto* flag = std::get_if<bool>(&value)) return g_variant_new_boolean(*flag);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return g_variant_new_int64(*number);
  // Only the list alternative is left at this point, so std::get finds it. An empty list still
  // gives an `as` with no elements, because the builder's type is fixed here.
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const std::string& element : std::get<std::vector<std::string>>(value)) {
    g_variant_builder_add(&list, "s", element.c_str());
  }
  return g_variant_builder_end(&list);
}

std::optional<PreferenceValue> preferenceValueFromVariant(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    return PreferenceValue(std::string(g_variant_get_string(value, nullptr)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    return PreferenceValue(static_cast<bool>(g_variant_get_boolean(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) {
    return PreferenceValue(static_cast<std::int64_t>(g_variant_get_int64(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
    // A 32-bit integer is widened, so `i` 7 and `x` 7 read back as the same int64 7.
    return PreferenceValue(static_cast<std::int64_t>(g_variant_get_int32(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
    std::vector<std::string> list;
    GVariantIter iter;
    const gchar* element = nullptr;
    g_variant_iter_init(&iter, value);
    while (g_variant_iter_next(&iter, "&s", &element)) list.emplace_back(element);
    return PreferenceValue(std::move(list));
  }
  return std::nullopt;
}

namespace {

// `s`, `as`, `x` or `b`; the result is floating.
GVariant* preferenceToVariant(const nlohmann::json& value) {
  // Each JSON value is first made a PreferenceValue so that the GVariant types match those of
  // preferenceValueToVariant exactly.
  if (value.is_string()) return preferenceValueToVariant(value.get<std::string>());
  if (value.is_boolean()) return preferenceValueToVariant(value.get<bool>());
  if (value.is_number_integer()) return preferenceValueToVariant(value.get<std::int64_t>());
  // Anything that is not a string, boolean or integer is read as a list of strings.
  return preferenceValueToVariant(value.get<std::vector<std::string>>());
}

}  // namespace

std::optional<nlohmann::json> preferenceFromVariant(GVariant* value) {
  const std::optional<PreferenceValue> read = preferenceValueFromVariant(value);
  if (!read) return std::nullopt;
  // Builds JSON from whichever alternative is held. A string becomes a JSON string, a list a JSON
  // array of strings, and the int64 and bool become a JSON integer and boolean.
  return std::visit([](const auto& held) { return nlohmann::json(held); }, *read);
}

GVariant* preferencesToVariant(const nlohmann::json& preferences) {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE_VARDICT);
  for (const auto& [key, value] : preferences.items()) {
    // The builder sinks each floating child, so the finished dictionary owns them. An empty JSON
    // object gives an empty `a{sv}`.
    g_variant_builder_add(&map, "{sv}", key.c_str(), preferenceToVariant(value));
  }
  return g_variant_builder_end(&map);
}

}  // namespace torvane::app::plugins
