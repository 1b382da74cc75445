#include "platform/ui/colour.h"

#include <algorithm>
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

Hsl toHsl(double r, double g, double b) {
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double delta = max - min;
  const double l = (max + min) / 2;
  if (delta == 0) return {0, 0, l};
  const double s = delta / (1 - std::fabs(2 * l - 1));
  double h;
  if (max == r) {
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
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

Argb withOpacity(Argb colour, double opacity) {
  return (byte(opacity) << 24) | (colour & 0x00FFFFFF);
}

Argb shade700(Argb colour) {
  Hsl hsl = toHsl(channel(colour, 16), channel(colour, 8), channel(colour, 0));
  hsl.l = std::clamp(hsl.l - 0.1, 0.0, 1.0);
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
  return (colour & 0xFF000000) | (byte(r + m) << 16) | (byte(g + m) << 8) | byte(b + m);
}

std::string cssColour(Argb colour) {
  char text[48];
  std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", (colour >> 16) & 0xFF,
                (colour >> 8) & 0xFF, colour & 0xFF, static_cast<double>(colour >> 24) / 255.0);
  return text;
}

}  // namespace torvane::ui
