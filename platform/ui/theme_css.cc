#include "platform/ui/theme_css.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

#include "platform/ui/colour.h"

namespace torvane::ui {
namespace {

// Fixed by the dark scheme's look rather than generated.
constexpr const char* kDarkPage = "#121212";
constexpr const char* kDarkTopBar = "#212121";

// Neutral roles keep a trace of the seed's hue, as tinted greys.
constexpr double kNeutral = 0.08;
constexpr double kNeutralVariant = 0.16;

// Outcomes are told by these hues in both schemes.
constexpr Argb kSuccess = palette::green;
constexpr Argb kWarning = palette::orange;
constexpr Argb kError = palette::red;

// A hue lighter than this carries dark text on its fill; a darker one is darkened until white
// text reads on it.
constexpr double kLightFillLuminance = 0.4;
// Shades are searched in steps of this lightness, with a little room above the minimum.
constexpr double kLightnessStep = 0.02;
constexpr double kContrastTarget = kMinimumTextContrast + 0.1;
constexpr double kControlContrastTarget = kMinimumControlContrast + 0.2;

constexpr Argb kWhite = 0xFFFFFFFF;

Argb parsed(const std::string& hex) {
  return 0xFF000000 | static_cast<Argb>(std::strtoul(hex.c_str() + 1, nullptr, 16));
}

double lightnessOf(Argb colour) {
  const int r = (colour >> 16) & 0xFF;
  const int g = (colour >> 8) & 0xFF;
  const int b = colour & 0xFF;
  return (std::max({r, g, b}) + std::min({r, g, b})) / 510.0;
}

bool readsOnAll(Argb text, std::initializer_list<Argb> backgrounds, double target) {
  return std::all_of(backgrounds.begin(), backgrounds.end(),
                     [text, target](Argb back) { return contrastRatio(text, back) >= target; });
}

// The hue from `lightness` on, darker on light surfaces and lighter on dark ones, until it stands
// out of every one of them by `target`.
Argb shadeStandingOut(Argb hue, double lightness, bool light,
                      std::initializer_list<Argb> backgrounds, double target,
                      double saturationScale = 1.0) {
  Argb shade = atLightness(hue, lightness, saturationScale);
  while (!readsOnAll(shade, backgrounds, target) && lightness > 0 && lightness < 1) {
    lightness += light ? -kLightnessStep : kLightnessStep;
    shade = atLightness(hue, lightness, saturationScale);
  }
  return shade;
}

}  // namespace

std::string toneOf(std::uint32_t seed, double tone, double saturationScale) {
  return hexColour(atLightness(seed, tone / 100, saturationScale));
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
    // Tone 38 rather than 40: flat text buttons in it must read on the dialog surface.
    return Palette{.primary = primary(38),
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
                 .inversePrimary = primary(35)};
}

namespace {

// The shades of one hue in one scheme. Text is readable on the page, cards, dialogs and the
// hue's container; `onFill` is readable on `fill`.
struct HueShades {
  Argb colour;
  Argb text;
  Argb container;
  Argb fill;
  Argb onFill;
};

HueShades hueShadesFor(ColourScheme scheme, Argb hue, std::uint32_t seed) {
  const Palette surfaces = paletteFor(scheme, seed);
  const Argb page = parsed(surfaces.page);
  const Argb card = parsed(surfaces.card);
  const Argb dialog = parsed(surfaces.dialog);
  const bool light = scheme == ColourScheme::light;
  HueShades shades{};
  shades.colour = 0xFF000000 | hue;
  shades.container = light ? atLightness(hue, 0.92) : atLightness(hue, 0.22, 0.6);
  shades.text = shadeStandingOut(hue, light ? 0.30 : 0.80, light,
                                 {page, card, dialog, shades.container}, kContrastTarget);
  if (relativeLuminance(shades.colour) > kLightFillLuminance) {
    shades.fill = shades.colour;
    shades.onFill = parsed(toneOf(seed, 10, kNeutral));
  } else {
    double fillLightness = lightnessOf(shades.colour);
    shades.fill = shades.colour;
    while (contrastRatio(shades.fill, kWhite) < kContrastTarget && fillLightness > 0) {
      fillLightness -= kLightnessStep;
      shades.fill = atLightness(hue, fillLightness);
    }
    shades.onFill = kWhite;
  }
  return shades;
}

// The pictures that tell states apart. A running instance stands out as its text does; an idle
// one is a quieter grey that still stands out as a control must, in both schemes.
void addStates(ColourScheme scheme, const Palette& p, std::vector<NamedColour>& colours) {
  const bool light = scheme == ColourScheme::light;
  const Argb page = parsed(p.page);
  const Argb card = parsed(p.card);
  const Argb dialog = parsed(p.dialog);
  const auto standingOut = [&](Argb hue, double lightness, double target) {
    return hexColour(shadeStandingOut(hue, lightness, light, {page, card, dialog}, target));
  };
  const auto named = [&colours](const std::string& name) {
    for (const NamedColour& colour : colours) {
      if (colour.name == name) return colour.value;
    }
    return std::string();
  };
  const std::string idle = standingOut(palette::grey, light ? 0.62 : 0.38, kControlContrastTarget);
  colours.push_back({"instance_tunnelled", named("success_text")});
  colours.push_back({"instance_running", named("blue_grey_text")});
  colours.push_back({"instance_idle", idle});
  colours.push_back({"star", standingOut(palette::amber, 0.51, kControlContrastTarget)});
  colours.push_back({"star_off", idle});
  colours.push_back(
      {"divider", standingOut(parsed(p.outline), light ? 0.7 : 0.3, kControlContrastTarget)});
}

}  // namespace

std::vector<NamedColour> themeColours(ColourScheme scheme, std::uint32_t seed) {
  const Palette p = paletteFor(scheme, seed);
  std::vector<NamedColour> colours{
      {"primary", p.primary},
      {"on_primary", p.onPrimary},
      {"primary_container", p.primaryContainer},
      {"on_primary_container", p.onPrimaryContainer},
      {"page", p.page},
      {"on_surface", p.onSurface},
      {"on_surface_variant", p.onSurfaceVariant},
      {"top_bar", p.topBar},
      {"on_top_bar", p.onTopBar},
      {"card", p.card},
      {"dialog", p.dialog},
      {"outline", p.outline},
      {"inverse_surface", p.inverseSurface},
      {"on_inverse_surface", p.onInverseSurface},
      {"inverse_primary", p.inversePrimary},
      // A console and a script stay dark in both schemes, as terminals do.
      {"console", "#121212"},
      {"on_console", "#b9f6ca"},
      {"script", "#263238"},
      {"on_script", "#ffffff"},
  };
  auto addHue = [&](std::string name, Argb hue) {
    std::replace(name.begin(), name.end(), '-', '_');
    const HueShades shades = hueShadesFor(scheme, hue, seed);
    colours.push_back({name, hexColour(shades.colour)});
    colours.push_back({name + "_text", hexColour(shades.text)});
    colours.push_back({name + "_container", hexColour(shades.container)});
    colours.push_back({name + "_fill", hexColour(shades.fill)});
    colours.push_back({name + "_on_fill", hexColour(shades.onFill)});
  };
  addHue("success", kSuccess);
  addHue("warning", kWarning);
  addHue("error", kError);
  for (const NamedHue& hue : namedHues()) addHue(hue.name, hue.colour);
  addStates(scheme, p, colours);
  // A group's header shows its label in the theme's on-primary colour where that reads on the
  // group's colour, else in whichever of black and white reads better.
  const Argb onPrimary = parsed(p.onPrimary);
  constexpr Argb kBlack = 0xFF000000;
  for (const GroupShades& group : kGroupShades) {
    const Argb shade = 0xFF000000 | (scheme == ColourScheme::dark ? group.dark : group.light);
    Argb label = onPrimary;
    if (contrastRatio(label, shade) < kMinimumTextContrast) {
      label = contrastRatio(kBlack, shade) >= contrastRatio(kWhite, shade) ? kBlack : kWhite;
    }
    const std::string name = std::string("group_") + group.name;
    colours.push_back({name, hexColour(shade)});
    colours.push_back({name + "_on", hexColour(label)});
  }
  return colours;
}

std::string colourRulesCss() {
  std::ostringstream css;
  for (const NamedHue& hue : namedHues()) {
    std::string colour = hue.name;
    std::replace(colour.begin(), colour.end(), '-', '_');
    const std::string is = std::string(".hue-") + hue.name;
    const std::string at = " { color: @torvane_" + colour;
    // An icon takes the text's shade: the hue itself stands out of no surface in both schemes.
    css << is << at << "_text; }\n"
        << ".pill" << is << ", .summary-chip" << is << " { background-color: @torvane_" << colour
        << "_container; }\n"
        << ".filled" << is << " { background-color: @torvane_" << colour
        << "_fill; color: @torvane_" << colour << "_on_fill; }\n"
        << ".tinted" << is << " { background-image: none; background-color: @torvane_" << colour
        << "_container; color: @torvane_" << colour << "_text; }\n"
        << ".tunnel-health-card.tinted" << is << " { background-color: mix(@torvane_card, @torvane_"
        << colour << ", 0.07); border-color: alpha(@torvane_" << colour << ", 0.45); }\n";
  }
  for (const GroupShades& group : kGroupShades) {
    const std::string colour = std::string("@torvane_group_") + group.name;
    css << ".tab-group.group-" << group.name << " { background-color: alpha(" << colour
        << ", 0.15); }\n"
        << ".group-header.group-" << group.name << " { background-color: " << colour
        << "; color: " << colour << "_on; }\n";
  }
  return css.str();
}

std::string paletteCss(ColourScheme scheme, std::uint32_t seed) {
  std::ostringstream css;
  for (const NamedColour& colour : themeColours(scheme, seed)) {
    css << "@define-color torvane_" << colour.name << ' ' << colour.value << ";\n";
  }
  // GTK's own selections follow the seed too.
  const Palette p = paletteFor(scheme, seed);
  css << "@define-color theme_selected_bg_color " << p.primary << ";\n"
      << "@define-color theme_selected_fg_color " << p.onPrimary
      << ";\n"
      // The toolkit draws an entry's placeholder in this colour, a grey too faint by default.
      << "@define-color placeholder_text_color " << p.onSurfaceVariant << ";\n";
  css << colourRulesCss();
  return css.str();
}

}  // namespace torvane::ui
