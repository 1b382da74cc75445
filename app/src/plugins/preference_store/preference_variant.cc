#include "app/src/plugins/preference_store/preference_variant.h"

#include <string>
#include <vector>

namespace torvane::app {

GVariant* preferenceToVariant(const nlohmann::json& value) {
  if (value.is_string()) return g_variant_new_string(value.get<std::string>().c_str());
  if (value.is_boolean()) return g_variant_new_boolean(value.get<bool>());
  if (value.is_number_integer()) return g_variant_new_int64(value.get<std::int64_t>());
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const auto& element : value) {
    g_variant_builder_add(&list, "s", element.get<std::string>().c_str());
  }
  return g_variant_builder_end(&list);
}

std::optional<nlohmann::json> preferenceFromVariant(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    return nlohmann::json(g_variant_get_string(value, nullptr));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    return nlohmann::json(static_cast<bool>(g_variant_get_boolean(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) {
    return nlohmann::json(g_variant_get_int64(value));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
    return nlohmann::json(static_cast<std::int64_t>(g_variant_get_int32(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
    std::vector<std::string> list;
    GVariantIter iter;
    const gchar* element = nullptr;
    g_variant_iter_init(&iter, value);
    while (g_variant_iter_next(&iter, "&s", &element)) list.emplace_back(element);
    return nlohmann::json(list);
  }
  return std::nullopt;
}

GVariant* preferencesToVariant(const nlohmann::json& preferences) {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE_VARDICT);
  for (const auto& [key, value] : preferences.items()) {
    g_variant_builder_add(&map, "{sv}", key.c_str(), preferenceToVariant(value));
  }
  return g_variant_builder_end(&map);
}

}  // namespace torvane::app
