/*
 * Serves the screen-info channel on a fresh messenger and checks that getScreens returns one a{sv}
 * per GDK monitor of the default display. The first entry's geometry must match GDK, its workarea
 * must lie inside that geometry, its scale factor must be at least 1, and it must have a primary
 * flag. An unknown method must answer not implemented.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "screen_info_channel.h"
#include "support/invoke_result.h"
#include "torvane/plugins/screen_info_plugin.h"

namespace {

using torvane::test::InvokeResult;

struct Rectangle {
  int x, y, width, height;
};

// Reads the (iiii) tuple of x, y, width, height stored under key; a missing key, or a value of
// another type, leaves all four fields at zero.
Rectangle rectangle_of(GVariant* monitor, const char* key) {
  Rectangle area{};
  g_autoptr(GVariant) value = g_variant_lookup_value(monitor, key, G_VARIANT_TYPE("(iiii)"));
  if (value != nullptr) g_variant_get(value, "(iiii)", &area.x, &area.y, &area.width, &area.height);
  return area;
}

TEST(ScreenInfoTest, DescribesEveryMonitorOfTheDisplay) {
  TorvaneMessenger* messenger = torvane_messenger_new();
  torvane::plugins::screen_info::serve_screen_info(messenger);
  InvokeResult answer;
  torvane::test::invoke_and_wait(messenger, TORVANE_SCREEN_INFO_CHANNEL, "getScreens", nullptr,
                                 answer);
  ASSERT_FALSE(answer.error_code.has_value()) << answer.error_message;
  ASSERT_TRUE(g_variant_is_of_type(answer.result, G_VARIANT_TYPE("aa{sv}")));

  GdkDisplay* display = gdk_display_get_default();
  // The count is cast to size_t because g_variant_n_children returns gsize and GDK returns an int.
  ASSERT_EQ(g_variant_n_children(answer.result), size_t(gdk_display_get_n_monitors(display)));
  ASSERT_GE(g_variant_n_children(answer.result), 1u);
  g_autoptr(GVariant) first = g_variant_get_child_value(answer.result, 0);
  const Rectangle geometry = rectangle_of(first, "geometry");
  const Rectangle workarea = rectangle_of(first, "workarea");
  GdkRectangle expected;
  gdk_monitor_get_geometry(gdk_display_get_monitor(display, 0), &expected);
  EXPECT_EQ(geometry.x, expected.x);
  EXPECT_EQ(geometry.y, expected.y);
  EXPECT_EQ(geometry.width, expected.width);
  EXPECT_EQ(geometry.height, expected.height);
  EXPECT_GT(geometry.width, 0);
  EXPECT_GT(geometry.height, 0);
  // The workarea must lie within the geometry: its left and top edges at or past the geometry's,
  // and its right and bottom edges not beyond.
  EXPECT_GE(workarea.x, geometry.x);
  EXPECT_GE(workarea.y, geometry.y);
  EXPECT_LE(workarea.x + workarea.width, geometry.x + geometry.width);
  EXPECT_LE(workarea.y + workarea.height, geometry.y + geometry.height);
  gint32 scale = 0;
  EXPECT_TRUE(g_variant_lookup(first, "scaleFactor", "i", &scale));
  EXPECT_GE(scale, 1);
  gboolean primary = FALSE;
  EXPECT_TRUE(g_variant_lookup(first, "primary", "b", &primary));

  InvokeResult unknown;
  torvane::test::invoke_and_wait(messenger, TORVANE_SCREEN_INFO_CHANNEL, "getCursor", nullptr,
                                 unknown);
  EXPECT_EQ(unknown.error_code, TORVANE_ERROR_NOT_IMPLEMENTED);
  g_object_unref(messenger);
}

}  // namespace
