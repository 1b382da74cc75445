#include "platform/ui/theme_css.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace torvane::ui {
namespace {

// Outcome colours, the same in both schemes, with white text on them.
constexpr const char* kSuccessGreen = "#4caf50";
constexpr const char* kWarningOrange = "#ff9800";
constexpr const char* kErrorRed = "#f44336";

// Fixed by the dark scheme's look rather than generated.
constexpr const char* kDarkPage = "#121212";
constexpr const char* kDarkTopBar = "#212121";

struct Hsl {
  double hue;  // degrees
  double saturation;
  double lightness;
};

Hsl hslOf(std::uint32_t rgb) {
  const double r = ((rgb >> 16) & 0xff) / 255.0;
  const double g = ((rgb >> 8) & 0xff) / 255.0;
  const double b = (rgb & 0xff) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  const double lightness = (high + low) / 2;
  const double range = high - low;
  if (range == 0) return {0, 0, lightness};
  const double saturation = range / (1 - std::abs(2 * lightness - 1));
  double hue;
  if (high == r) {
    hue = std::fmod((g - b) / range, 6.0);
  } else if (high == g) {
    hue = (b - r) / range + 2;
  } else {
    hue = (r - g) / range + 4;
  }
  hue *= 60;
  if (hue < 0) hue += 360;
  return {hue, saturation, lightness};
}

std::string hexOf(const Hsl& hsl) {
  const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
  const double sector = hsl.hue / 60;
  const double second = chroma * (1 - std::abs(std::fmod(sector, 2.0) - 1));
  std::array<double, 3> rgb{};
  switch (static_cast<int>(sector) % 6) {
    case 0:
      rgb = {chroma, second, 0};
      break;
    case 1:
      rgb = {second, chroma, 0};
      break;
    case 2:
      rgb = {0, chroma, second};
      break;
    case 3:
      rgb = {0, second, chroma};
      break;
    case 4:
      rgb = {second, 0, chroma};
      break;
    default:
      rgb = {chroma, 0, second};
      break;
  }
  const double offset = hsl.lightness - chroma / 2;
  char text[8];
  auto channel = [offset](double value) {
    return static_cast<unsigned>(std::lround(std::clamp(value + offset, 0.0, 1.0) * 255));
  };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(rgb[0]), channel(rgb[1]),
                channel(rgb[2]));
  return text;
}

// Neutral roles keep a trace of the seed's hue, as tinted greys.
constexpr double kNeutral = 0.08;
constexpr double kNeutralVariant = 0.16;

}  // namespace

std::string toneOf(std::uint32_t seed, double tone, double saturationScale) {
  Hsl hsl = hslOf(seed);
  hsl.saturation = std::clamp(hsl.saturation * saturationScale, 0.0, 1.0);
  hsl.lightness = std::clamp(tone / 100, 0.0, 1.0);
  return hexOf(hsl);
}

Palette paletteFor(ColourScheme scheme, std::uint32_t seed) {
  auto primary = [seed](double tone) {
    return toneOf(seed, tone);
  };
  auto neutral = [seed](double tone) {
    return toneOf(seed, tone, kNeutral);
  };
  auto variant = [seed](double tone) {
    return toneOf(seed, tone, kNeutralVariant);
  };
  if (scheme == ColourScheme::light) {
    return Palette{.primary = primary(40),
                   .onPrimary = "#ffffff",
                   .primaryContainer = primary(90),
                   .onPrimaryContainer = primary(10),
                   .page = neutral(99),
                   .onSurface = neutral(10),
                   .onSurfaceVariant = variant(30),
                   .topBar = neutral(99),
                   .onTopBar = neutral(10),
                   .card = neutral(96),
                   .dialog = neutral(94),
                   .outline = variant(50),
                   .inverseSurface = neutral(20),
                   .onInverseSurface = neutral(95),
                   .inversePrimary = primary(80)};
  }
  return Palette{.primary = primary(80),
                 .onPrimary = primary(20),
                 .primaryContainer = primary(30),
                 .onPrimaryContainer = primary(90),
                 .page = kDarkPage,
                 .onSurface = neutral(90),
                 .onSurfaceVariant = variant(80),
                 .topBar = kDarkTopBar,
                 .onTopBar = neutral(90),
                 .card = neutral(12),
                 .dialog = neutral(17),
                 .outline = variant(60),
                 .inverseSurface = neutral(90),
                 .onInverseSurface = neutral(20),
                 .inversePrimary = primary(40)};
}

std::string themeCss(ColourScheme scheme, std::uint32_t seed) {
  const Palette p = paletteFor(scheme, seed);
  std::ostringstream css;
  css << "@define-color torvane_primary " << p.primary << ";\n"
      << "@define-color torvane_on_primary " << p.onPrimary << ";\n"
      << "@define-color torvane_primary_container " << p.primaryContainer << ";\n"
      << "@define-color torvane_on_primary_container " << p.onPrimaryContainer << ";\n"
      << "@define-color torvane_page " << p.page << ";\n"
      << "@define-color torvane_on_surface " << p.onSurface << ";\n"
      << "@define-color torvane_on_surface_variant " << p.onSurfaceVariant << ";\n"
      << "@define-color torvane_top_bar " << p.topBar << ";\n"
      << "@define-color torvane_on_top_bar " << p.onTopBar << ";\n"
      << "@define-color torvane_card " << p.card << ";\n"
      << "@define-color torvane_dialog " << p.dialog << ";\n"
      << "@define-color torvane_outline " << p.outline << ";\n"
      << "@define-color torvane_success " << kSuccessGreen << ";\n"
      << "@define-color torvane_warning " << kWarningOrange << ";\n"
      << "@define-color torvane_error " << kErrorRed << ";\n"
      << "@define-color theme_selected_bg_color " << p.primary << ";\n"
      << "@define-color theme_selected_fg_color " << p.onPrimary << ";\n"
      << "\n"
      << ".torvane-root, .torvane-page {\n"
      << "  background-color: " << p.page << ";\n"
      << "  color: " << p.onSurface << ";\n"
      << "}\n"
      << ".torvane-top-bar {\n"
      << "  background-image: none;\n"
      << "  background-color: " << p.topBar << ";\n"
      << "  color: " << p.onTopBar << ";\n"
      << "  box-shadow: 0 1px 2px rgba(0, 0, 0, 0.3);\n"
      << "}\n"
      << ".torvane-card {\n"
      << "  background-color: " << p.card << ";\n"
      << "  border-radius: 8px;\n"
      << "  box-shadow: 0 1px 2px rgba(0, 0, 0, 0.3), 0 2px 6px 2px rgba(0, 0, 0, 0.15);\n"
      << "}\n"
      << ".torvane-secondary-text {\n"
      << "  color: " << p.onSurfaceVariant << ";\n"
      << "}\n"
      << ".torvane-scrim {\n"
      << "  background-color: rgba(0, 0, 0, 0.5);\n"
      << "}\n"
      << ".torvane-dialog-card {\n"
      << "  background-color: " << p.dialog << ";\n"
      << "  color: " << p.onSurface << ";\n"
      << "  border-radius: 28px;\n"
      << "  box-shadow: 0 4px 12px rgba(0, 0, 0, 0.4);\n"
      << "}\n"
      << ".torvane-dialog-title {\n"
      << "  font-size: 1.5em;\n"
      << "}\n"
      << "button.accent-none {\n"
      << "  color: " << p.primary << ";\n"
      << "}\n"
      << "button.torvane-filled {\n"
      << "  background-image: none;\n"
      << "  border-color: transparent;\n"
      << "  border-radius: 20px;\n"
      << "  padding: 6px 20px;\n"
      << "}\n"
      << "button.torvane-filled.accent-primary {\n"
      << "  background-color: " << p.primary << ";\n"
      << "  color: " << p.onPrimary << ";\n"
      << "}\n";
  const std::array<std::pair<const char*, const char*>, 3> outcomes{
      {{"success", kSuccessGreen}, {"warning", kWarningOrange}, {"error", kErrorRed}}};
  for (const auto& [name, colour] : outcomes) {
    css << "button.torvane-filled.accent-" << name << " {\n"
        << "  background-color: " << colour << ";\n"
        << "  color: #ffffff;\n"
        << "}\n"
        << "image.accent-" << name << " {\n"
        << "  color: " << colour << ";\n"
        << "}\n"
        << ".torvane-snackbar.tone-" << name << " {\n"
        << "  background-color: " << colour << ";\n"
        << "  color: #ffffff;\n"
        << "}\n";
  }
  css << "image.accent-primary {\n"
      << "  color: " << p.primary << ";\n"
      << "}\n"
      << ".torvane-snackbar {\n"
      << "  border-radius: 4px;\n"
      << "  box-shadow: 0 2px 6px rgba(0, 0, 0, 0.3);\n"
      << "}\n"
      << ".torvane-snackbar.tone-neutral {\n"
      << "  background-color: " << p.inverseSurface << ";\n"
      << "  color: " << p.onInverseSurface << ";\n"
      << "}\n"
      << ".torvane-snackbar .torvane-snackbar-action {\n"
      << "  color: " << p.inversePrimary << ";\n"
      << "}\n"
      << ".torvane-snackbar:not(.tone-neutral) .torvane-snackbar-action {\n"
      << "  color: #ffffff;\n"
      << "}\n"
      << ".torvane-snackbar spinner {\n"
      << "  color: #ffffff;\n"
      << "}\n";
  return css.str();
}

}  // namespace torvane::ui
