// The native file dialog plug-in. Channel "torvane/file_dialog"; arguments `(a{sv})`, all
// optional:
//   "pickFile" {"title": s}       -> `ms`: the chosen file's path, or nothing when cancelled
//   "pickDirectory" {"title": s}  -> `ms`: the chosen directory's path, or nothing
// The dialog is modal to the application's window and never runs a nested main loop.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

// `toplevel` gives the window the dialog belongs to (or NULL) when a dialog opens.
void serveFileDialog(TorvaneMessenger* messenger, std::function<GtkWindow*()> toplevel);

}  // namespace torvane::app::plugins
