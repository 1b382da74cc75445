/*
 * Looks the style sheet up in the compiled-in GResource and returns its bytes as a string.
 */
#include "app/src/services/app_stylesheet.h"

#include <gio/gio.h>

extern "C" GResource* torvane_style_get_resource();

namespace torvane::app::services {

std::string appStylesheet() {
  GBytes* bytes =
      g_resource_lookup_data(torvane_style_get_resource(), "/com/torvane/style/torvane.css",
                             G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  // Compiled in, so it is always there.
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The text is copied out before the GBytes reference is dropped, because `data` points into
  // those bytes.
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace torvane::app::services
