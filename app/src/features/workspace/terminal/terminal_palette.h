// The terminal's colours in the light and the dark theme: text, ground, the 16 colours programs
// pick by number, each of which reads at 4.5:1 or more on its ground, and the 16 backgrounds they
// pick by number, on each of which every one of those texts reads as well.
#pragma once

#include <array>

#include "platform/ui/colour.h"

namespace torvane::app::features::workspace {

struct TerminalColours {
  ui::Argb foreground;
  ui::Argb background;
  // Black, red, green, yellow, blue, magenta, cyan, white, then their bright forms.
  std::array<ui::Argb, 16> palette;
  // The same hues as backgrounds: tints of the ground, dark in the dark theme and light in the
  // light one.
  std::array<ui::Argb, 16> backgrounds;
};

const TerminalColours& terminalColours(bool dark);

}  // namespace torvane::app::features::workspace
