// The desktop notifications plug-in. Channel "torvane/desktop_notifications"; arguments `(a{sv})`:
//   "initialize" {"defaultActionName": s, "defaultIcon": s}  -> no value; the icon is an asset
//       name ("assets/icon.png"), passed to the server as its installed path
//   "show" {"id": x, "title": s, "body": s, "payload": s (optional), "category": s,
//           "defaultActionLabel": s (optional)}             -> no value
// A notification whose id is still shown replaces it. A click on a notification is reported by
// invoking "tapped" {"payload": s (absent when it had none)} on
// "torvane/desktop_notifications/taps". Error codes: "invalid_arguments", "unavailable" (no session
// bus or no notification server).
#pragma once

#include <string>

#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

void serveDesktopNotifications(TorvaneMessenger* messenger, std::string assetsDirectory);

}  // namespace torvane::app::plugins
