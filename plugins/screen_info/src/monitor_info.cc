/*
 * Describes a display's monitors as `aa{sv}`, one vardict per monitor in index order. Each holds
 * the geometry and work area as `(iiii)` rectangles, the integer scale factor and whether the
 * monitor is primary. A null display or one with no monitors gives an empty array.
 */
#include "monitor_info.h"

namespace torvane::plugins::screen_info {

namespace {

GVariant* rectangle(const GdkRectangle& area) {
  // Order is x, y, width, height.
  return g_variant_new("(iiii)", area.x, area.y, area.width, area.height);
}

GVariant* describe_monitor(GdkMonitor* monitor) {
  GdkRectangle geometry;
  GdkRectangle workarea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  g_auto(GVariantBuilder) map = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&map, "{sv}", "geometry", rectangle(geometry));
  g_variant_builder_add(&map, "{sv}", "workarea", rectangle(workarea));
  g_variant_builder_add(&map, "{sv}", "scaleFactor",
                        g_variant_new_int32(gdk_monitor_get_scale_factor(monitor)));
  g_variant_builder_add(&map, "{sv}", "primary",
                        g_variant_new_boolean(gdk_monitor_is_primary(monitor)));
  // The map is floating and taken by add_value in describe_monitors.
  return g_variant_builder_end(&map);
}

}  // namespace

GVariant* describe_monitors(GdkDisplay* display) {
  g_auto(GVariantBuilder) monitors = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE("aa{sv}"));
  // A null display gives 0 monitors and still a typed, empty `aa{sv}`.
  const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    // A null monitor is skipped, so the array can hold fewer maps than `count`.
    if (monitor != nullptr) g_variant_builder_add_value(&monitors, describe_monitor(monitor));
  }
  return g_variant_builder_end(&monitors);
}

}  // namespace torvane::plugins::screen_info
