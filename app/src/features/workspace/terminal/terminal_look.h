// How a terminal tab's view looks and takes the clipboard keys.
#pragma once

#include <gtk/gtk.h>

namespace torvane::app {

// Light grey text on a dark grey ground (#CCCCCC on #1E1E1E), 13-pixel monospace, lines 1.2 high.
void applyTerminalLook(GtkWidget* terminal);

// Ctrl+Shift+C copies the selection, Ctrl+Shift+V pastes; selecting sets the primary selection
// and the middle button pastes it, as the terminal does by itself.
void addClipboardKeys(GtkWidget* terminal);

}  // namespace torvane::app
