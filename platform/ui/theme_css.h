#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/colour_scheme.h"

namespace torvane::ui {

// The one seed every theme colour is generated from, as 0xRRGGBB.
inline constexpr std::uint32_t kSeedBlue = 0x2196F3;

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

// The style sheet for the whole application in one scheme.
std::string themeCss(ColourScheme scheme, std::uint32_t seed = kSeedBlue);

}  // namespace torvane::ui
