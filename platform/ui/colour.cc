/*
 * Converts 0xAARRGGBB colours to and from HSL to move one to a new lightness. It also maps palette
 * colours to hue style classes, formats colours as CSS hex, and measures WCAG luminance and
 * contrast. Channels are read as 0–1 fractions and written back through byte, which clamps and
 * rounds.
 */
#include "platform/ui/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace torvane::ui {
namespace {

struct Hsl {
  double h, s, l;
};

double channel(Argb colour, int shift) {
  return static_cast<double>((colour >> shift) & 0xFF) / 255.0;
}

Hsl toHsl(Argb colour) {
  const double r = channel(colour, 16);
  const double g = channel(colour, 8);
  const double b = channel(colour, 0);
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double delta = max - min;
  const double l = (max + min) / 2;
  // A grey has no hue or saturation; returning here also avoids dividing by a zero delta below.
  if (delta == 0) return {0, 0, l};
  // HSL saturation is delta over 1 - |2l - 1|: for pure red l = 0.5, so s = 1 / 1 = 1.
  const double s = delta / (1 - std::fabs(2 * l - 1));
  double h;
  if (max == r) {
    // fmod leaves a value in (-6, 6); a negative one (b above g) becomes a negative hue, wrapped
    // into 0–360 below.
    h = 60 * std::fmod((g - b) / delta, 6);
  } else if (max == g) {
    h = 60 * ((b - r) / delta + 2);
  } else {
    h = 60 * ((r - g) / delta + 4);
  }
  if (h < 0) h += 360;
  return {h, s, l};
}

std::uint32_t byte(double value) {
  // Clamping before scaling stops rounding drift outside 0–1 from wrapping the byte; 0.5 gives
  // lround(127.5) = 128.
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

Argb fromHsl(const Hsl& hsl, Argb alpha) {
  // Chroma c, second component x and offset m follow the usual HSL-to-RGB steps; the hue then
  // picks one of six 60-degree sectors.
  const double c = (1 - std::fabs(2 * hsl.l - 1)) * hsl.s;
  const double x = c * (1 - std::fabs(std::fmod(hsl.h / 60, 2) - 1));
  const double m = hsl.l - c / 2;
  double r = 0, g = 0, b = 0;
  if (hsl.h < 60) {
    r = c, g = x;
  } else if (hsl.h < 120) {
    r = x, g = c;
  } else if (hsl.h < 180) {
    g = c, b = x;
  } else if (hsl.h < 240) {
    g = x, b = c;
  } else if (hsl.h < 300) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  return (alpha & 0xFF000000) | (byte(r + m) << 16) | (byte(g + m) << 8) | byte(b + m);
}

double linear(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

constexpr std::array<NamedHue, 17> kNamedHues{{
    {"red", palette::red},
    {"pink", palette::pink},
    {"purple", palette::purple},
    {"deep-purple", palette::deepPurple},
    {"indigo", palette::indigo},
    {"blue", palette::blue},
    {"light-blue", palette::lightBlue},
    {"cyan", palette::cyan},
    {"teal", palette::teal},
    {"green", palette::green},
    {"light-green", palette::lightGreen},
    {"amber", palette::amber},
    {"orange", palette::orange},
    {"deep-orange", palette::deepOrange},
    {"brown", palette::brown},
    {"grey", palette::grey},
    {"blue-grey", palette::blueGrey},
}};

}  // namespace

std::span<const NamedHue> namedHues() {
  return kNamedHues;
}

std::string hueClassOf(Argb colour) {
  for (const NamedHue& hue : kNamedHues) {
    // Only RGB is compared, so a palette colour with a changed alpha still finds its class.
    if ((hue.colour & 0x00FFFFFF) == (colour & 0x00FFFFFF)) return std::string("hue-") + hue.name;
  }
  return "hue-grey";
}

Argb withOpacity(Argb colour, double opacity) {
  // byte clamps the opacity, so 1.5 gives an alpha of 0xFF and -1 gives 0.
  return (byte(opacity) << 24) | (colour & 0x00FFFFFF);
}

Argb atLightness(Argb colour, double lightness, double saturationScale) {
  Hsl hsl = toHsl(colour);
  hsl.s = std::clamp(hsl.s * saturationScale, 0.0, 1.0);
  hsl.l = std::clamp(lightness, 0.0, 1.0);
  return fromHsl(hsl, 0xFF000000);
}

std::string hexColour(Argb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                colour & 0xFF);
  return text;
}

double relativeLuminance(Argb colour) {
  return 0.2126 * linear(channel(colour, 16)) + 0.7152 * linear(channel(colour, 8)) +
         0.0722 * linear(channel(colour, 0));
}

double contrastRatio(Argb first, Argb second) {
  const double a = relativeLuminance(first);
  const double b = relativeLuminance(second);
  // The 0.05 term keeps black on black at 1 and makes white on black 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace torvane::ui
