// The terminal's colours in the light and the dark theme: text, ground and the 16 colours programs
// pick by number, each of which reads at 4.5:1 or more on its ground.
#pragma once

#include <array>

#include "platform/ui/colour.h"

namespace torvane::app {

struct TerminalColours {
  ui::Argb foreground;
  ui::Argb background;
  // Black, red, green, yellow, blue, magenta, cyan, white, then their bright forms.
  std::array<ui::Argb, 16> palette;
};

const TerminalColours& terminalColours(bool dark);

}  // namespace torvane::app
