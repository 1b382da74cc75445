#include "app/src/features/workspace/terminal/terminal_palette.h"

#include <algorithm>
#include <vector>

#include "platform/ui/theme_css.h"

namespace torvane::app::features::workspace {
namespace {

// Backgrounds are searched in steps of this lightness, with a little room above the minimum.
constexpr double kLightnessStep = 0.01;
constexpr double kContrastTarget = ui::kMinimumTextContrast + 0.1;

// "Black" on a dark ground and "white" on a light one are greys that still read.
constexpr TerminalColours kDark{
    0xFFCCCCCC,
    0xFF1E1E1E,
    {0xFF8C8C8C, 0xFFF26D6D, 0xFF5FCB5F, 0xFFD7BA3F, 0xFF6FA6F2, 0xFFD28AD6, 0xFF3FC6C6, 0xFFCCCCCC,
     0xFFA6A6A6, 0xFFFF8F8F, 0xFF8AE28A, 0xFFF2DC6B, 0xFF99C1FF, 0xFFE8A8EC, 0xFF7FE5E5,
     0xFFFFFFFF},
    {}};

constexpr TerminalColours kLight{
    0xFF1E1E1E,
    0xFFFFFFFF,
    {0xFF1E1E1E, 0xFFB3202A, 0xFF1E7A34, 0xFF805E00, 0xFF1C5BB0, 0xFF92379F, 0xFF12707A, 0xFF5E5E5E,
     0xFF474747, 0xFF8F1E25, 0xFF175E28, 0xFF6A4D00, 0xFF12468C, 0xFF742B80, 0xFF0E5961,
     0xFF3A3A3A},
    {}};

// Each hue, from a shade near the ground away from it, until every text colour reads on it.
TerminalColours withBackgrounds(TerminalColours colours, bool dark) {
  std::vector<ui::Argb> texts(colours.palette.begin(), colours.palette.end());
  texts.push_back(colours.foreground);
  const auto carriesEveryText = [&texts](ui::Argb background) {
    return std::all_of(texts.begin(), texts.end(), [background](ui::Argb text) {
      return ui::contrastRatio(text, background) >= kContrastTarget;
    });
  };
  for (std::size_t i = 0; i < colours.palette.size(); ++i) {
    double lightness = dark ? 0.2 : 0.8;
    ui::Argb background = ui::atLightness(colours.palette[i], lightness);
    while (!carriesEveryText(background) && lightness > 0 && lightness < 1) {
      lightness += dark ? -kLightnessStep : kLightnessStep;
      background = ui::atLightness(colours.palette[i], lightness);
    }
    colours.backgrounds[i] = background;
  }
  return colours;
}

}  // namespace

const TerminalColours& terminalColours(bool dark) {
  static const TerminalColours darkColours = withBackgrounds(kDark, true);
  static const TerminalColours lightColours = withBackgrounds(kLight, false);
  return dark ? darkColours : lightColours;
}

}  // namespace torvane::app::features::workspace
