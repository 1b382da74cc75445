// What a terminal shows, for tests that read it back.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/ui/colour.h"

namespace torvane::app::features::workspace {

// The text of the terminal's screen and scroll-back, lines joined by "\n".
std::string terminalText(GtkWidget* terminal);

// The colours the first character of the first `text` on the screen is drawn in; none while the
// text is not there.
struct DrawnColours {
  ui::Argb foreground;
  ui::Argb background;
};
std::optional<DrawnColours> drawnColoursOf(GtkWidget* terminal, const std::string& text);

}  // namespace torvane::app::features::workspace
