/*
 * Answers the screen info channel. Only "getScreens" is served, with the default display's
 * monitors; any other method is answered as not implemented. Arguments are ignored.
 */
#include "screen_info_channel.h"

#include <gdk/gdk.h>

#include "monitor_info.h"
#include "torvane/plugins/screen_info_plugin.h"

namespace torvane::plugins::screen_info {

namespace {

void handle(const gchar* method, GVariant*, TorvaneMethodCall* call, gpointer) {
  if (g_strcmp0(method, "getScreens") != 0) {
    torvane_method_call_respond_not_implemented(call);
    return;
  }
  // Without a default display, describe_monitors gets null and the answer is an empty array.
  torvane_method_call_respond_success(call, describe_monitors(gdk_display_get_default()));
}

}  // namespace

void serve_screen_info(TorvaneMessenger* messenger) {
  // No user data is passed, so nothing needs freeing.
  torvane_messenger_set_method_handler(messenger, TORVANE_SCREEN_INFO_CHANNEL, handle, nullptr,
                                       nullptr);
}

}  // namespace torvane::plugins::screen_info
