// Native plug-in: the monitors of the display. The desktop program registers it with the other
// three; the application does not ask for it.
//
// Channel "torvane/screen_info":
//   "getScreens" -> `aa{sv}`, one map per monitor in GDK's order:
//       "geometry": (iiii)  x, y, width, height in application pixels
//       "workarea": (iiii)  the part not covered by panels, same units
//       "scaleFactor": i    device pixels per application pixel
//       "primary": b
#pragma once

#include "torvane/engine/engine.h"

G_BEGIN_DECLS

#define TORVANE_SCREEN_INFO_CHANNEL "torvane/screen_info"

void screen_info_plugin_register_with_registrar(TorvanePluginRegistrar* registrar);

G_END_DECLS
