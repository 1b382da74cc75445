/*
 * Reads and builds the `(a{sv})` argument tuples of channel methods. The typed getters go through
 * lookupArgument and give nothing for a missing key or a value of another type.
 */
#include "app/src/plugins/method_arguments.h"

namespace torvane::app::plugins {

GVariant* lookupArgument(GVariant* args, const char* key) {
  if (args == nullptr || !g_variant_is_of_type(args, G_VARIANT_TYPE("(a{sv})"))) return nullptr;
  g_autoptr(GVariant) map = g_variant_get_child_value(args, 0);
  // With a null expected type, the `v` entry's inner value is returned as a new reference, which
  // callers must release.
  return g_variant_lookup_value(map, key, nullptr);
}

std::optional<std::string> stringArgument(GVariant* args, const char* key) {
  g_autoptr(GVariant) value = lookupArgument(args, key);
  if (value == nullptr || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return std::nullopt;
  return std::string(g_variant_get_string(value, nullptr));
}

std::optional<std::int64_t> integerArgument(GVariant* args, const char* key) {
  g_autoptr(GVariant) value = lookupArgument(args, key);
  if (value == nullptr) return std::nullopt;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) return g_variant_get_int64(value);
  // An `i` value is widened to 64 bits, so both integer widths are accepted. Any other type, such
  // as `d`, gives nothing.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  return std::nullopt;
}

GVariant* methodArguments(std::initializer_list<std::pair<const char*, GVariant*>> entries) {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE("a{sv}"));
  // Entries are added in the given order; a key given twice is added twice.
  for (const auto& [key, value] : entries) g_variant_builder_add(&map, "{sv}", key, value);
  return g_variant_new("(a{sv})", &map);
}

}  // namespace torvane::app::plugins
