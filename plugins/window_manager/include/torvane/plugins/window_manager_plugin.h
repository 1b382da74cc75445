// Native plug-in: control of the window that holds the engine view.
//
// Channel "torvane/window_manager"; arguments are `(a{sv})`:
//   "ensureInitialized"                   -> no value; error "no_window" when the view is in no
//                                            window
//   "setPreventClose" {"isPreventClose": b} -> no value
//   "isPreventClose"                      -> b
//   "destroy"  destroys the window at once (no close request)     -> no value
//   "close"    asks the window to close, as its close button does -> no value
//   "show"     shows the window                                    -> no value
//   "focus"    raises the window and gives it the keyboard focus   -> no value
// Window methods answer "no_window" when the view is in no window.
//
// While prevent-close is set, a close request (the close button, the window manager, "close")
// does not close the window; the plug-in invokes "onWindowEvent" {"eventName": "close"} on the
// channel "torvane/window_manager/events" instead, and the application decides. When nobody
// serves that channel the window closes, so that it can always be closed.
// Other window events are reported the same way, with "eventName" one of "focus", "blur",
// "maximize", "unmaximize", "minimize", "restore", "resize".
#pragma once

#include "torvane/engine/engine.h"

G_BEGIN_DECLS

#define TORVANE_WINDOW_MANAGER_CHANNEL "torvane/window_manager"
#define TORVANE_WINDOW_MANAGER_EVENTS_CHANNEL "torvane/window_manager/events"

void window_manager_plugin_register_with_registrar(TorvanePluginRegistrar* registrar);

G_END_DECLS
