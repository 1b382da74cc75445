// Colours as 0xAARRGGBB values, the named hues screens tell things apart by, and how readable one
// colour is on another.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace torvane::ui {

using Argb = std::uint32_t;

// The primary (500) shades of the named palette colours.
namespace palette {
inline constexpr Argb red = 0xFFF44336;
inline constexpr Argb pink = 0xFFE91E63;
inline constexpr Argb purple = 0xFF9C27B0;
inline constexpr Argb deepPurple = 0xFF673AB7;
inline constexpr Argb indigo = 0xFF3F51B5;
inline constexpr Argb blue = 0xFF2196F3;
inline constexpr Argb lightBlue = 0xFF03A9F4;
inline constexpr Argb cyan = 0xFF00BCD4;
inline constexpr Argb teal = 0xFF009688;
inline constexpr Argb green = 0xFF4CAF50;
inline constexpr Argb lightGreen = 0xFF8BC34A;
inline constexpr Argb amber = 0xFFFFC107;
inline constexpr Argb orange = 0xFFFF9800;
inline constexpr Argb deepOrange = 0xFFFF5722;
inline constexpr Argb brown = 0xFF795548;
inline constexpr Argb grey = 0xFF9E9E9E;
inline constexpr Argb blueGrey = 0xFF607D8B;
}  // namespace palette

// A palette colour under the name its style class and theme colours carry: the class
// "hue-deep-orange" colours text, pills and icons in palette::deepOrange's shades for the scheme.
struct NamedHue {
  const char* name;
  Argb colour;
};
std::span<const NamedHue> namedHues();
// "hue-" + the name of the hue with that colour (alpha ignored); "hue-grey" for any other.
std::string hueClassOf(Argb colour);

// A tab group's colour under its name: fixed shades for the light and the dark scheme, in the
// groups' palette order. The theme names them @torvane_group_<name>.
struct GroupShades {
  const char* name;
  Argb light;
  Argb dark;
};
inline constexpr std::array<GroupShades, 6> kGroupShades{{
    {"blue", 0xFF2F6FB0, 0xFF4C8DFF},
    {"purple", 0xFFA34BA3, 0xFFB877D6},
    {"green", 0xFF3B8D52, 0xFF4FB06A},
    {"amber", 0xFFB37F1E, 0xFFE0A23B},
    {"red", 0xFFC0444B, 0xFFE06A70},
    {"grey", 0xFF6A737D, 0xFF9AA0A6},
}};

// The colour with its alpha replaced by `opacity` (0 to 1).
Argb withOpacity(Argb colour, double opacity);
// The colour at HSL lightness `lightness` (0 to 1), its saturation scaled by `saturationScale`;
// opaque.
Argb atLightness(Argb colour, double lightness, double saturationScale = 1.0);
// "#rrggbb", alpha dropped.
std::string hexColour(Argb colour);

// WCAG relative luminance (0 black to 1 white) of the opaque colour, and the contrast ratio of
// two opaque colours (1 to 21).
double relativeLuminance(Argb colour);
double contrastRatio(Argb first, Argb second);

}  // namespace torvane::ui
