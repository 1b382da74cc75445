// What a terminal shows, for tests that read it back.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace torvane::app::testing {

// The text of the terminal's screen and scroll-back, lines joined by "\n".
std::string terminalText(GtkWidget* terminal);

}  // namespace torvane::app::testing
