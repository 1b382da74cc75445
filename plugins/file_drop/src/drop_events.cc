/*
 * Builds the argument tuples of the file drop events. Each is a vardict with "x" and "y", and for
 * a drop also a "paths" string array, wrapped by method_args_from into `(a{sv})`.
 */
#include "drop_events.h"

#include "method_args.h"

namespace torvane::plugins::file_drop {

namespace {

void add_position(GVariantBuilder* map, double x, double y) {
  g_variant_builder_add(map, "{sv}", "x", g_variant_new_double(x));
  g_variant_builder_add(map, "{sv}", "y", g_variant_new_double(y));
}

}  // namespace

GVariant* position_event_args(double x, double y) {
  g_auto(GVariantBuilder) map = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE_VARDICT);
  add_position(&map, x, y);
  return method_args_from(&map);
}

GVariant* drop_event_args(const std::vector<std::string>& paths, double x, double y) {
  g_auto(GVariantBuilder) path_list = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE_STRING_ARRAY);
  // An empty `paths` gives an empty "paths" array. The drop target does not send such a drop.
  for (const auto& path : paths) g_variant_builder_add(&path_list, "s", path.c_str());
  g_auto(GVariantBuilder) map = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE_VARDICT);
  // The ended path array is floating and taken by the map.
  g_variant_builder_add(&map, "{sv}", "paths", g_variant_builder_end(&path_list));
  add_position(&map, x, y);
  return method_args_from(&map);
}

}  // namespace torvane::plugins::file_drop
