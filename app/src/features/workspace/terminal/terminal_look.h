// How a terminal tab's view looks and takes the clipboard keys.
#pragma once

#include <gtk/gtk.h>

namespace torvane::app::features::workspace {

// The theme's terminal colours (terminalColours), again after every change of theme; 13-pixel
// monospace, lines 1.2 high.
void applyTerminalLook(GtkWidget* terminal);

// Ctrl+Shift+C copies the selection, Ctrl+Shift+V pastes; selecting sets the primary selection
// and the middle button pastes it, as the terminal does by itself. The secondary button, the Menu
// key and Shift+F10 open a menu ("terminal-menu") with Copy and Paste.
void addClipboardKeys(GtkWidget* terminal);

}  // namespace torvane::app::features::workspace
