/*
 * Reads typed values out of `(a{sv})` argument tuples, builds such tuples, and answers calls whose
 * arguments have the wrong shape. A null argument, one of another type, a missing key and a value
 * of another type all read as absent.
 */
#include "method_args.h"

namespace torvane::plugins {

namespace {

constexpr char kArgsType[] = "(a{sv})";

GVariant* lookup_value(GVariant* args, const char* key, const GVariantType* type) {
  // Checks the whole tuple's type first, so the child at index 0 is known to be the map.
  if (args == nullptr || !g_variant_is_of_type(args, G_VARIANT_TYPE(kArgsType))) return nullptr;
  g_autoptr(GVariant) map = g_variant_get_child_value(args, 0);
  // Returns null when the key is missing or its value has another type; otherwise the caller owns
  // the returned reference.
  return g_variant_lookup_value(map, key, type);
}

}  // namespace

std::optional<std::string> lookup_string(GVariant* args, const char* key) {
  g_autoptr(GVariant) value = lookup_value(args, key, G_VARIANT_TYPE_STRING);
  if (value == nullptr) return std::nullopt;
  return std::string(g_variant_get_string(value, nullptr));
}

std::optional<bool> lookup_boolean(GVariant* args, const char* key) {
  g_autoptr(GVariant) value = lookup_value(args, key, G_VARIANT_TYPE_BOOLEAN);
  if (value == nullptr) return std::nullopt;
  return g_variant_get_boolean(value) != FALSE;
}

GVariant* method_args_from(GVariantBuilder* map) {
  GVariant* dict = g_variant_builder_end(map);
  // The tuple takes the floating dictionary, so the builder's result needs no unref.
  return g_variant_new_tuple(&dict, 1);
}

void respond_invalid_arguments(TorvaneMethodCall* call, const std::string& message) {
  torvane_method_call_respond_error(call, kInvalidArguments, message.c_str());
}

}  // namespace torvane::plugins
