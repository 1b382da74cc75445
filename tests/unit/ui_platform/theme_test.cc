/*
 * Tests for the theme layer. They check the CSS text from paletteCss and colourRulesCss and the
 * colours paletteFor derives from a seed through toneOf. Every named text, control and state
 * colour from themeColours must stand out from its background in both schemes. The ThemeController
 * tests check that a ThemeMode picks the scheme from a ColourSchemeSource and that its style sheet
 * reaches on-screen widgets. The desktop scheme is read from GSettings and from portal values. The
 * controller tests build it through Theme around a FakeColourSchemeSource, which calls the change
 * callback synchronously, so the asserts right after a change see its effect.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/colour.h"
#include "platform/ui/gsettings_colour_scheme_source.h"
#include "platform/ui/portal_colour_scheme_source.h"
#include "platform/ui/theme_controller.h"
#include "platform/ui/theme_css.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::ui {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ThemeCss, DarkSchemeHasItsFixedPageAndTopBarColours) {
  const std::string dark = paletteCss(ColourScheme::dark);
  // The dark scheme has fixed page and top-bar colours; the light CSS must not contain them.
  EXPECT_TRUE(contains(dark, "@define-color torvane_page #121212;"));
  EXPECT_TRUE(contains(dark, "@define-color torvane_top_bar #212121;"));
  const std::string light = paletteCss(ColourScheme::light);
  EXPECT_FALSE(contains(light, "@define-color torvane_page #121212;"));
  EXPECT_FALSE(contains(light, "@define-color torvane_top_bar #212121;"));
}

TEST(ThemeCss, BothSchemesParse) {
  for (ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
    auto provider = Gtk::CssProvider::create();
    // gtkmm throws when load_from_data fails to parse, so no throw means both schemes' CSS is
    // valid.
    EXPECT_NO_THROW(provider->load_from_data(paletteCss(scheme)));
  }
}

TEST(ThemeCss, ColoursComeFromTheSeed) {
  // Tone 0 and tone 100 are black and white whatever the seed's hue.
  EXPECT_EQ(toneOf(0x2196F3, 0), "#000000");
  EXPECT_EQ(toneOf(0x2196F3, 100), "#ffffff");
  // At the seed's own lightness the seed comes back.
  EXPECT_EQ(toneOf(0x2196F3, 54.118), "#2196f3");
  const Palette light = paletteFor(ColourScheme::light);
  const Palette dark = paletteFor(ColourScheme::dark);
  EXPECT_NE(light.primary, dark.primary);
  // The light primary is tone 38 of the default seed and the dark primary is tone 80. The last
  // check shows that a different seed passed to paletteFor changes the primary.
  EXPECT_EQ(light.primary, toneOf(kSeedBlue, 38));
  EXPECT_EQ(dark.primary, toneOf(kSeedBlue, 80));
  EXPECT_NE(paletteFor(ColourScheme::light, 0xE91E63).primary, light.primary);
}

// Values are "#rrggbb". The '#' is dropped, the rest is read as hex and full alpha is ORed in, so
// "#121212" becomes 0xFF121212. An unknown name records a failure and gives 0, so the test goes on
// to report the other pairs.
Argb colourNamed(const std::vector<NamedColour>& colours, const std::string& name) {
  for (const NamedColour& colour : colours) {
    if (colour.name == name) return 0xFF000000 | std::stoul(colour.value.substr(1), nullptr, 16);
  }
  ADD_FAILURE() << "no theme colour " << name;
  return 0;
}

// Each pair is text (or a control) and what it is drawn on.
void expectReadable(const std::vector<NamedColour>& colours,
                    const std::vector<std::pair<std::string, std::string>>& pairs,
                    double minimum = kMinimumTextContrast) {
  for (const auto& [text, background] : pairs) {
    // Each pair is checked on its own, and the failure message names both colours.
    EXPECT_GE(contrastRatio(colourNamed(colours, text), colourNamed(colours, background)), minimum)
        << text << " on " << background;
  }
}

TEST(ThemeCss, EveryTextControlAndStateColourStandsOutOfWhatItIsDrawnOnInBothSchemes) {
  for (ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
    SCOPED_TRACE(scheme == ColourScheme::light ? "light" : "dark");
    const std::vector<NamedColour> colours = themeColours(scheme);
    // The three surfaces text is drawn on, each with the normal text, the muted text and the
    // primary colour.
    for (const char* surface : {"page", "card", "dialog"}) {
      expectReadable(
          colours,
          {{"on_surface", surface}, {"on_surface_variant", surface}, {"primary", surface}});
    }
    // Each "on_" colour is read against the fill it is drawn on.
    expectReadable(colours, {{"on_primary", "primary"},
                             {"on_primary_container", "primary_container"},
                             {"on_inverse_surface", "inverse_surface"},
                             {"inverse_primary", "inverse_surface"},
                             {"on_top_bar", "top_bar"},
                             {"on_console", "console"},
                             {"on_script", "script"}});
    std::vector<std::string> hues{"success", "warning", "error"};
    for (const NamedHue& hue : namedHues()) {
      std::string name = hue.name;
      // Hue names use '-' but colour names use '_': "deep-orange" becomes "deep_orange", as in
      // @torvane_deep_orange_fill.
      std::replace(name.begin(), name.end(), '-', '_');
      hues.push_back(name);
    }
    for (const std::string& hue : hues) {
      SCOPED_TRACE(hue);
      // Each outcome and named hue is checked as text on every surface and on its own container,
      // and as the label on its own fill.
      expectReadable(colours, {{hue + "_text", "page"},
                               {hue + "_text", "card"},
                               {hue + "_text", "dialog"},
                               {hue + "_text", hue + "_container"},
                               {hue + "_on_fill", hue + "_fill"}});
    }
    for (const char* surface : {"page", "card", "dialog"}) {
      SCOPED_TRACE(surface);
      // What a picture, a line or a chosen control says stands out as a control must.
      expectReadable(colours,
                     {{"instance_tunnelled", surface},
                      {"instance_running", surface},
                      {"instance_idle", surface},
                      {"star", surface},
                      {"star_off", surface},
                      {"divider", surface},
                      {"outline", surface}},
                     kMinimumControlContrast);
      // A running instance stands out more than an idle one, in both schemes alike.
      const Argb back = colourNamed(colours, surface);
      // A margin of 1.0 in contrast ratio: with idle at 3.2 on a surface, running must beat 4.2
      // there.
      EXPECT_GT(contrastRatio(colourNamed(colours, "instance_running"), back),
                contrastRatio(colourNamed(colours, "instance_idle"), back) + 1.0);
    }
    // The chosen status chip is filled with the primary colour: it stands out of the page.
    expectReadable(colours, {{"primary", "page"}, {"on_primary", "primary"}});
  }
}

TEST(ThemeCss, IconsAndPlaceholdersTakeTheShadesThatStandOut) {
  const std::string rules = colourRulesCss();
  // Icons of a hue take its text shade. No rule may give pictures the raw hue.
  EXPECT_TRUE(contains(rules, ".hue-indigo { color: @torvane_indigo_text; }"));
  EXPECT_FALSE(contains(rules, "image.hue-indigo")) << "no raw hue for pictures";
  for (ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
    // In both schemes the entry placeholder colour is the palette's onSurfaceVariant.
    EXPECT_TRUE(contains(paletteCss(scheme), "@define-color placeholder_text_color " +
                                                 paletteFor(scheme).onSurfaceVariant + ";"));
  }
}

TEST(ThemeCss, TabGroupsTakeTheirPalettesShadeWithAReadableLabelInBothSchemes) {
  for (ColourScheme scheme : {ColourScheme::light, ColourScheme::dark}) {
    SCOPED_TRACE(scheme == ColourScheme::light ? "light" : "dark");
    const std::vector<NamedColour> colours = themeColours(scheme);
    for (const GroupShades& group : kGroupShades) {
      const std::string name = std::string("group_") + group.name;
      // Each tab group's colour is the fixed shade from kGroupShades for the scheme, and its "_on"
      // label must read on it.
      EXPECT_EQ(colourNamed(colours, name),
                scheme == ColourScheme::dark ? group.dark : group.light);
      expectReadable(colours, {{name + "_on", name}});
    }
  }
  const std::vector<NamedColour> light = themeColours(ColourScheme::light);
  // In the light scheme the blue group's label is the same colour as on_primary.
  EXPECT_EQ(colourNamed(light, "group_blue_on"), colourNamed(light, "on_primary"))
      << "the theme's own label colour where it reads";
  const std::string rules = colourRulesCss();
  // Rules refer to colours through the torvane_ prefix. A tab group's background is its colour at
  // 15% alpha.
  EXPECT_TRUE(contains(rules,
                       ".group-header.group-amber { background-color: @torvane_group_amber; "
                       "color: @torvane_group_amber_on; }"));
  EXPECT_TRUE(contains(rules,
                       ".tab-group.group-grey { background-color: "
                       "alpha(@torvane_group_grey, 0.15); }"));
  EXPECT_TRUE(contains(rules,
                       ".filled.hue-deep-orange { background-color: "
                       "@torvane_deep_orange_fill; color: @torvane_deep_orange_on_fill; }"));
}

TEST(ThemeCss, WarningsCarryDarkTextOnOrangeAndTheOtherOutcomesWhiteText) {
  const std::vector<NamedColour> colours = themeColours(ColourScheme::light);
  // The light warning fill is exactly opaque 0xFF9800, with near-black text (luminance below
  // 0.05), while success and error fills carry white.
  EXPECT_EQ(colourNamed(colours, "warning_fill"), 0xFFFF9800u);
  EXPECT_LT(relativeLuminance(colourNamed(colours, "warning_on_fill")), 0.05);
  EXPECT_EQ(colourNamed(colours, "success_on_fill"), 0xFFFFFFFFu);
  EXPECT_EQ(colourNamed(colours, "error_on_fill"), 0xFFFFFFFFu);
}

// A desktop scheme set by hand.
class FakeColourSchemeSource : public ColourSchemeSource {
 public:
  explicit FakeColourSchemeSource(ColourScheme scheme) : scheme_(scheme) {}
  ColourScheme current() const override { return scheme_; }
  void setOnChange(OnChange onChange) override { onChange_ = std::move(onChange); }
  // Stores the scheme first and then calls back, so current() already agrees inside the callback.
  void change(ColourScheme scheme) {
    scheme_ = scheme;
    if (onChange_) onChange_(scheme);
  }

 private:
  ColourScheme scheme_;
  OnChange onChange_;
};

// The controller appends this after the palette CSS, joined by a newline, as ModeChoosesTheScheme
// checks.
constexpr char kPageRule[] = ".page { background-color: @torvane_page; }";

struct Theme {
  // desktop keeps a raw pointer to the source before ownership moves into the controller. It stays
  // usable only while the controller lives. changes records every scheme the controller reports,
  // in order.
  explicit Theme(ColourScheme desktopScheme, ThemeMode mode) {
    auto source = std::make_unique<FakeColourSchemeSource>(desktopScheme);
    desktop = source.get();
    controller = std::make_unique<ThemeController>(kPageRule, std::move(source), mode);
    controller->setOnSchemeChange([this](ColourScheme scheme) { changes.push_back(scheme); });
  }
  FakeColourSchemeSource* desktop;
  std::unique_ptr<ThemeController> controller;
  std::vector<ColourScheme> changes;
};

TEST(ThemeController, ModeChoosesTheScheme) {
  struct Case {
    ThemeMode mode;
    ColourScheme desktop;
    ColourScheme expected;
  };
  // Fixed modes ignore the desktop; system mode takes the desktop's scheme.
  const Case cases[] = {
      {ThemeMode::light, ColourScheme::dark, ColourScheme::light},
      {ThemeMode::dark, ColourScheme::light, ColourScheme::dark},
      {ThemeMode::system, ColourScheme::light, ColourScheme::light},
      {ThemeMode::system, ColourScheme::dark, ColourScheme::dark},
  };
  for (const Case& c : cases) {
    Theme theme(c.desktop, c.mode);
    EXPECT_EQ(theme.controller->activeScheme(), c.expected);
    EXPECT_EQ(theme.controller->activeCss(), paletteCss(c.expected) + "\n" + kPageRule);
  }
}

TEST(ThemeController, SystemModeFollowsDesktopChanges) {
  Theme theme(ColourScheme::light, ThemeMode::system);
  theme.desktop->change(ColourScheme::dark);
  EXPECT_EQ(theme.controller->activeScheme(), ColourScheme::dark);
  theme.desktop->change(ColourScheme::light);
  EXPECT_EQ(theme.controller->activeScheme(), ColourScheme::light);
  // Both desktop changes are reported, in order.
  EXPECT_EQ(theme.changes, (std::vector{ColourScheme::dark, ColourScheme::light}));
}

// While the mode is light, a desktop switch to dark is neither applied nor reported. Choosing
// system then adopts and reports dark, and going back to light reports light.
TEST(ThemeController, AFixedModeIgnoresTheDesktopUntilSystemIsChosen) {
  Theme theme(ColourScheme::light, ThemeMode::light);
  theme.desktop->change(ColourScheme::dark);
  EXPECT_EQ(theme.controller->activeScheme(), ColourScheme::light);
  EXPECT_TRUE(theme.changes.empty());
  theme.controller->setMode(ThemeMode::system);
  EXPECT_EQ(theme.controller->activeScheme(), ColourScheme::dark);
  theme.controller->setMode(ThemeMode::light);
  EXPECT_EQ(theme.changes, (std::vector{ColourScheme::dark, ColourScheme::light}));
}

// gtk_style_context_get hands out a newly allocated GdkRGBA, so it is copied out and freed here.
GdkRGBA backgroundOf(Gtk::Widget& widget) {
  GdkRGBA* colour = nullptr;
  gtk_style_context_get(widget.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                        "background-color", &colour, nullptr);
  GdkRGBA copy = *colour;
  gdk_rgba_free(colour);
  return copy;
}

// The page's background is read through its style context after each step.
TEST(ThemeController, TheStyleSheetReachesWidgetsOnTheScreen) {
  Gtk::Window window;
  Gtk::Box page;
  page.get_style_context()->add_class("page");
  window.add(page);
  window.show_all();

  Theme theme(ColourScheme::light, ThemeMode::dark);
  GdkRGBA dark = backgroundOf(page);
  // 0x12 / 255 ≈ 0.0706 on each channel: the dark page colour.
  EXPECT_NEAR(dark.red, 0x12 / 255.0, 1e-3);
  EXPECT_NEAR(dark.green, 0x12 / 255.0, 1e-3);
  EXPECT_NEAR(dark.blue, 0x12 / 255.0, 1e-3);
  EXPECT_TRUE(
      Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value());

  // Switching the mode changes the background and the prefer-dark setting with no other call.
  theme.controller->setMode(ThemeMode::light);
  GdkRGBA light = backgroundOf(page);
  EXPECT_GT(light.red, 0.9);
  EXPECT_FALSE(
      Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value());

  // Destroying the controller must remove its style sheet, leaving the page with a transparent
  // background.
  theme.controller.reset();
  GdkRGBA unstyled = backgroundOf(page);
  EXPECT_LT(unstyled.alpha, 1e-3);
}

// The colour that stands out most of the entry's own background in what it draws: the core of
// its placeholder's glyphs.
double placeholderContrast(Gtk::Entry& entry) {
  // The entry is drawn off screen into an ARGB32 image.
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, entry.get_allocated_width(),
                                             entry.get_allocated_height());
  gtk_widget_draw(GTK_WIDGET(entry.gobj()), Cairo::Context::create(picture)->cobj());
  picture->flush();
  const auto pixel = [&](int x, int y) {
    std::uint32_t value = 0;
    // ARGB32 pixels are native-endian 32-bit words, so a 4-byte read gives 0xAARRGGBB; alpha is
    // then forced to opaque. The offset is the row times the stride plus 4 bytes per column.
    std::memcpy(&value, picture->get_data() + y * picture->get_stride() + x * 4, sizeof value);
    return 0xFF000000 | value;
  };
  // The background, right of the text and clear of the border.
  const Argb background = pixel(picture->get_width() - 8, picture->get_height() / 2);
  // A contrast ratio is never below 1, the ratio of a colour with itself, so 1 is the starting
  // value.
  double most = 1;
  for (int y = 4; y < picture->get_height() - 4; ++y) {
    // Only the left half, 4 px inside the edges, is scanned: where the placeholder text starts,
    // clear of the border.
    for (int x = 4; x < picture->get_width() / 2; ++x) {
      most = std::max(most, contrastRatio(pixel(x, y), background));
    }
  }
  return most;
}

// The entry is empty, so its placeholder is what gets drawn and measured.
TEST(ThemeController, ASearchFieldsPlaceholderReadsInBothSchemes) {
  for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    SCOPED_TRACE(mode == ThemeMode::light ? "light" : "dark");
    Theme theme(ColourScheme::light, mode);
    Gtk::Window window;
    Gtk::Entry entry;
    entry.set_placeholder_text("Search instances…");
    window.add(entry);
    window.set_default_size(320, -1);
    window.show_all();
    testing::pumpPending();
    EXPECT_GE(placeholderContrast(entry), kMinimumTextContrast);
  }
}

// This test uses the real desktop settings, so it needs the schema installed and restores the key
// at the end.
TEST(GSettingsColourScheme, ReadsAndFollowsTheDesktopSetting) {
  auto source = GSettingsColourSchemeSource::create();
  ASSERT_NE(source, nullptr) << "the desktop interface schema is installed here";
  std::vector<ColourScheme> changes;
  source->setOnChange([&changes](ColourScheme scheme) { changes.push_back(scheme); });
  GSettings* desktop = g_settings_new("org.gnome.desktop.interface");

  g_settings_set_string(desktop, "color-scheme", "prefer-dark");
  ASSERT_TRUE(testing::pumpUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(source->current(), ColourScheme::dark);
  EXPECT_EQ(changes.back(), ColourScheme::dark);

  for (const char* value : {"prefer-light", "default"}) {
    SCOPED_TRACE(value);
    // Setting prefer-dark first makes the next set a real change, so a callback is sure to fire.
    // Both "prefer-light" and "default" must read as light.
    g_settings_set_string(desktop, "color-scheme", "prefer-dark");
    testing::pumpPending();
    g_settings_set_string(desktop, "color-scheme", value);
    ASSERT_TRUE(testing::pumpUntil([&] { return changes.back() == ColourScheme::light; }));
    EXPECT_EQ(source->current(), ColourScheme::light);
  }
  g_settings_reset(desktop, "color-scheme");
  g_object_unref(desktop);
}

TEST(PortalColourScheme, ReadsTheValueThroughAnyWrapping) {
  struct Case {
    const char* text;
    ColourScheme expected;
  };
  // Only a uint32 of 1 is dark, however many variant layers wrap it ("<<uint32 1>>" is two). Other
  // numbers, strings and an int32 1 read as light.
  const Case cases[] = {
      {"uint32 1", ColourScheme::dark},       {"uint32 0", ColourScheme::light},
      {"uint32 2", ColourScheme::light},      {"<uint32 1>", ColourScheme::dark},
      {"<<uint32 1>>", ColourScheme::dark},   {"<<uint32 2>>", ColourScheme::light},
      {"'prefer-dark'", ColourScheme::light}, {"int32 1", ColourScheme::light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // g_variant_parse returns a floating reference. Sinking it gives one owned reference, which
    // the unref below releases.
    GVariant* value =
        g_variant_ref_sink(g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(colourSchemeFromPortalValue(value), c.expected);
    g_variant_unref(value);
  }
}

}  // namespace
}  // namespace torvane::ui
