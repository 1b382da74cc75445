// The colours of the theme, computed from one seed blue and the named hues for the light and the
// dark scheme. The rules that use them live in the application's style sheet, which names them
// as @torvane_<name>; only these colours are made in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/colour_scheme.h"

namespace torvane::ui {

// The one seed every theme colour is generated from, as 0xRRGGBB.
inline constexpr std::uint32_t kSeedBlue = 0x2196F3;

// The least contrast ratio of text on its background, in both schemes.
inline constexpr double kMinimumTextContrast = 4.5;
// The least contrast ratio of a control, an icon that says something or a line that parts two
// areas, against what lies around it.
inline constexpr double kMinimumControlContrast = 3.0;

// The colour roles the widgets are painted with, as "#rrggbb".
struct Palette {
  std::string primary;
  std::string onPrimary;
  std::string primaryContainer;
  std::string onPrimaryContainer;
  std::string page;
  std::string onSurface;
  std::string onSurfaceVariant;
  std::string topBar;
  std::string onTopBar;
  std::string card;
  std::string dialog;
  std::string outline;
  std::string inverseSurface;
  std::string onInverseSurface;
  std::string inversePrimary;
};

// The seed's hue and saturation at a lightness of `tone` percent, as "#rrggbb".
std::string toneOf(std::uint32_t seed, double tone, double saturationScale = 1.0);

Palette paletteFor(ColourScheme scheme, std::uint32_t seed = kSeedBlue);

// What the style sheet names, e.g. {"primary", "#0a6ebd"} for @torvane_primary. Each hue and
// outcome X gives X, X_text, X_container, X_fill and X_on_fill; the outcomes are success, warning
// and error. Each tab group colour G gives group_G and group_G_on, its label's colour on it.
// Beside them the states the tree's pictures tell apart: instance_tunnelled, instance_running and
// instance_idle (running stands out more than idle in both schemes), star and star_off, and the
// divider between areas.
struct NamedColour {
  std::string name;
  std::string value;
};
std::vector<NamedColour> themeColours(ColourScheme scheme, std::uint32_t seed = kSeedBlue);

// The rules of every named hue and group colour, which only differ by the colour they name:
// ".hue-<name>" colours a text (on an image, a symbolic icon), tints a .pill, a .summary-chip or
// what is .tinted (a tunnel health card lightly) and fills what is .filled; ".group-<name>" tints
// a .tab-group and fills its .group-header.
std::string colourRulesCss();

// The @define-color lines of every theme colour, then the colour rules above.
std::string paletteCss(ColourScheme scheme, std::uint32_t seed = kSeedBlue);

}  // namespace torvane::ui
