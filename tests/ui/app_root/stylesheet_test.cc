// The application's style sheet with the theme's colours: it parses in both schemes, names only
// colours the theme makes, has the rules the shared widgets rely on, and lays out what it
// shapes.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/dialog_actions.h"
#include "app/src/services/app_stylesheet.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/theme_css.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/app_root/sheet_classes.h"

namespace torvane::app {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The sheet refers to @torvane_ colours that paletteCss defines, so it is always loaded after a
// scheme's palette; a parse error makes load_from_data throw.
TEST(AppStylesheet, ParsesAfterThePaletteOfEitherScheme) {
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    auto provider = Gtk::CssProvider::create();
    EXPECT_NO_THROW(provider->load_from_data(ui::paletteCss(scheme) + services::appStylesheet()));
  }
}

// Collects the light scheme's colour names and checks every @torvane_ reference in the sheet
// against them.
TEST(AppStylesheet, NamesOnlyColoursTheThemeMakes) {
  std::set<std::string> defined;
  for (const ui::NamedColour& colour : ui::themeColours(ui::ColourScheme::light)) {
    defined.insert(colour.name);
  }
  const std::string sheet = services::appStylesheet();
  const std::regex reference("@torvane_([a-z_]+)");
  int references = 0;
  for (auto match = std::sregex_iterator(sheet.begin(), sheet.end(), reference);
       match != std::sregex_iterator(); ++match) {
    ++references;
    EXPECT_TRUE(defined.contains((*match)[1].str())) << "undefined colour " << match->str();
  }
  // Zero references would let the loop pass vacuously. In the next check, `[^-]` before color:
  // keeps background-color and border-color out, so only a plain text colour given as hex, rgb,
  // white or black fails.
  EXPECT_GT(references, 0);
  // Text colours come from the theme: no rule gives text a fixed colour.
  EXPECT_FALSE(std::regex_search(sheet, std::regex(R"((^|[^-])color:\s*(#|rgb|white|black))")));
}

// The classes on the widget and everything in it that GTK does not set itself.
std::set<std::string> classesIn(Gtk::Widget& widget) {
  // Classes GTK puts on buttons, boxes and labels by itself; leaving them out limits the result to
  // classes the app's code chose.
  static const std::set<std::string> gtkOwn{"text-button", "image-button", "horizontal",
                                            "vertical",    "flat",         "label"};
  std::set<std::string> classes;
  // The visitor returns false for every widget, so findFirst never stops early and classes are
  // gathered from the whole tree.
  ui::findFirst(widget, [&](Gtk::Widget& each) {
    for (const Glib::ustring& name : each.get_style_context()->list_classes()) {
      if (!gtkOwn.contains(name)) classes.insert(name);
    }
    return false;
  });
  return classes;
}

// A class no rule names draws as plain GTK: a primary button grey, a quiet text at full strength.
TEST(AppStylesheet, DefinesEveryClassTheSharedControlsSet) {
  // One of each shared control is built: a primary-filled labelled button, a tool dialog header,
  // an info row, a centred message with secondary text and a dialog action row. Every class found
  // on them must be named in a sheet selector.
  const std::set<std::string> defined = sheetClasses();
  Gtk::Box shown(Gtk::ORIENTATION_VERTICAL);
  Gtk::Button& create =
      features::common::labelledButton("list-add-symbolic", "Create disk", "create");
  ui::fillWithAccent(create, ui::Accent::primary);
  shown.pack_start(create);
  shown.pack_start(features::common::toolDialogHeader("camera-photo-symbolic", "Snapshots", "web-1",
                                                      "tool", [] {}));
  shown.pack_start(features::common::infoRow("Zone", "zone-a", "zone", 120, {}, {}));
  shown.pack_start(features::common::centredMessage(
      "user-bookmarks-symbolic", "secondary", {&features::common::makeText("None", "secondary")},
      "empty"));
  features::connection_dialogs::DialogActions actions("rdp");
  shown.pack_start(actions.row);
  shown.show_all();
  const std::set<std::string> used = classesIn(shown);
  // These two show the collection reads what it should: a primary button carries filled and a
  // quiet text carries secondary.
  EXPECT_TRUE(used.contains("filled"));
  EXPECT_TRUE(used.contains("secondary"));
  for (const std::string& name : used) EXPECT_TRUE(defined.contains(name)) << "." << name;
}

// Rule headers are matched by exact text, including the space before the brace; border-radius is
// searched from the .banner rule onwards, not only within it.
TEST(AppStylesheet, HasTheSharedShapesAndOutcomes) {
  const std::string sheet = services::appStylesheet();
  const std::size_t banner = sheet.find(".banner {");
  ASSERT_NE(banner, std::string::npos);
  EXPECT_NE(sheet.find("border-radius: 8px;", banner), std::string::npos);
  // Each of the three outcomes needs its snackbar, filled button and banner variant; neutral is
  // required for the snackbar alone.
  for (const char* tone : {"success", "warning", "error"}) {
    SCOPED_TRACE(tone);
    EXPECT_TRUE(contains(sheet, std::string(".snackbar.tone-") + tone + " {"));
    EXPECT_TRUE(contains(sheet, std::string("button.filled.accent-") + tone + " {"));
    EXPECT_TRUE(contains(sheet, std::string(".banner.tone-") + tone + " {"));
  }
  EXPECT_TRUE(contains(sheet, ".snackbar.tone-neutral {"));
  for (const char* part : {".page {", ".scrim {", ".dialog-card {", ".dialog-title {", ".pill {"}) {
    EXPECT_TRUE(contains(sheet, part)) << part;
  }
}

// Installs palette and sheet on the default screen at application priority, lays out a real button
// with icon and label, and removes the provider at the end so later tests see the default look.
TEST(AppStylesheet, AButtonsIconKeepsAGapToItsWords) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(ui::paletteCss(ui::ColourScheme::light) + services::appStylesheet());
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  Gtk::Window window;
  Gtk::Button button("Refresh");
  auto* icon = Gtk::manage(new Gtk::Image());
  icon->set_from_icon_name("view-refresh-symbolic", Gtk::ICON_SIZE_BUTTON);
  button.set_image(*icon);
  button.set_always_show_image(true);
  window.add(button);
  window.show_all();
  // Allocations are only meaningful after layout; waiting for a width above 1 skips the 1-pixel
  // size a widget reports before it is allocated.
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return icon->get_allocated_width() > 1; }));
  // The label is taken as the last child of the box holding the icon; dynamic_cast yields null if
  // that child is not a label, which fails the test.
  auto* words = dynamic_cast<Gtk::Label*>(icon->get_parent()->get_children().back());
  ASSERT_NE(words, nullptr);
  // The style's margin lies inside the icon's allocation: measure from the 16-pixel picture.
  constexpr int kButtonIconPixels = 16;
  // Example: with the icon at x = 10, the label must start at 32 or later, 16 pixels of picture
  // plus a gap of at least 6.
  EXPECT_GE(words->get_allocation().get_x(),
            icon->get_allocation().get_x() + kButtonIconPixels + 6);
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), provider);
}

// A button's own fill, where the toolkit's theme may paint a gradient over its colour.
struct Fill {
  // True when the style has a background image layer, such as a theme gradient painted over the
  // colour.
  bool image = false;
  Gdk::RGBA colour;
};

// Reads the background colour and first image layer for the widget's current state flags, so an
// active or insensitive button is read as it is drawn; the returned colour is handed to
// fill.colour and the pattern reference is released here.
Fill fillOf(Gtk::Widget& widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget.gobj());
  const GtkStateFlags state = gtk_style_context_get_state(context);
  Fill fill;
  GdkRGBA* colour = nullptr;
  // The toolkit gives the first image layer as a cairo pattern, none for "none".
  cairo_pattern_t* image = nullptr;
  gtk_style_context_get(context, state, "background-color", &colour, "background-image", &image,
                        nullptr);
  fill.colour = Glib::wrap(colour, false);
  fill.image = image != nullptr;
  if (image) cairo_pattern_destroy(image);
  return fill;
}

// The sheet over the scheme's palette on the screen, and GTK's own theme in that scheme, while it
// lives.
class SchemeInUse {
 public:
  // Sets GTK's prefer-dark flag to match the scheme and installs palette plus sheet on the default
  // screen, so within a test loop each scheme lives for one round.
  explicit SchemeInUse(ui::ColourScheme scheme) : provider_(Gtk::CssProvider::create()) {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() =
        scheme == ui::ColourScheme::dark;
    provider_->load_from_data(ui::paletteCss(scheme) + services::appStylesheet());
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Removes the provider and sets the dark preference to false.
  ~SchemeInUse() {
    Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), provider_);
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
  }
  // Not copyable, so two objects never remove the same provider.
  SchemeInUse(const SchemeInUse&) = delete;
  SchemeInUse& operator=(const SchemeInUse&) = delete;

 private:
  Glib::RefPtr<Gtk::CssProvider> provider_;
};

// Two linked radio buttons in toggle mode form the SFTP layout switch; in each scheme the active
// one needs an almost opaque fill and the other a fully transparent one, neither with a gradient.
TEST(AppStylesheet, OnlyTheChosenLayoutLooksChosenInEitherScheme) {
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    SCOPED_TRACE(scheme == ui::ColourScheme::dark ? "dark" : "light");
    const SchemeInUse inUse(scheme);
    Gtk::Window window;
    Gtk::Box row;
    row.get_style_context()->add_class("linked");
    row.get_style_context()->add_class("sftp-layout-switch");
    Gtk::RadioButton chosen("Dual");
    Gtk::RadioButton other("Classic");
    other.join_group(chosen);
    for (Gtk::RadioButton* button : {&chosen, &other}) {
      button->set_mode(false);
      row.pack_start(*button);
    }
    chosen.set_active(true);
    window.add(row);
    window.show_all();
    // Lets the style for the active state apply before the fills are read.
    ui::testing::pumpPending();

    const Fill on = fillOf(chosen);
    const Fill off = fillOf(other);
    EXPECT_FALSE(on.image);
    EXPECT_FALSE(off.image) << "no theme gradient makes the other one look pressed";
    EXPECT_GT(on.colour.get_alpha(), 0.9);
    EXPECT_EQ(off.colour.get_alpha(), 0.0);
  }
}

// A colour as drawn over `ground`.
ui::Argb over(const Gdk::RGBA& colour, ui::Argb ground) {
  // Alpha-composites `colour` over the opaque `ground` channel by channel. Example: red 1.0 at
  // alpha 0.5 over a ground red of 0 mixes to 0.5, and 0.5 × 255 + 0.5 truncates to 128.
  const auto channel = [&](double part, int shift) {
    const double below = ((ground >> shift) & 0xFF) / 255.0;
    const double mixed = part * colour.get_alpha() + below * (1 - colour.get_alpha());
    // Adding 0.5 before truncation rounds to nearest; the result is shifted back into its
    // channel's place.
    return static_cast<ui::Argb>(mixed * 255 + 0.5) << shift;
  };
  // The result is always given full alpha, since the ground counts as opaque.
  return 0xFF000000 | channel(colour.get_red(), 16) | channel(colour.get_green(), 8) |
         channel(colour.get_blue(), 0);
}

// Parses "#rrggbb" after skipping its first character and adds full alpha; for example "#102030"
// becomes 0xFF102030.
ui::Argb opaque(const std::string& hex) {
  return 0xFF000000 | static_cast<ui::Argb>(std::stoul(hex.substr(1), nullptr, 16));
}

// A button's words are drawn by the first label inside it; without one, the button's own
// foreground colour in its current state is used.
Gdk::RGBA wordsColourOf(Gtk::Widget& button) {
  Gtk::Widget* words =
      ui::findFirst(button, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w); });
  Gtk::Widget& drawn = words ? *words : button;
  return drawn.get_style_context()->get_color(drawn.get_style_context()->get_state());
}

// Every kind of filled or tinted button the screens make: a form's, the overview dialogs'
// "Connect", a dialog's coloured ones, the sign-in's, a database tool's, an overview action's.
// Insensitive, each shows it: a faint fill that hardly stands out of the dialog, and faint words,
// the same for all of them.
TEST(AppStylesheet, AnInsensitiveFilledButtonIsDrawnInsensitiveInEitherScheme) {
  // The look it settles in, not a step of the toolkit's transition to it.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    const bool dark = scheme == ui::ColourScheme::dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    const SchemeInUse inUse(scheme);
    // Every fill is composited over the dialog colour, the ground these buttons are measured
    // against.
    const ui::Argb dialog = opaque(ui::paletteFor(scheme).dialog);

    Gtk::Window window;
    Gtk::Box shown(Gtk::ORIENTATION_VERTICAL);
    std::vector<std::pair<std::string, Gtk::Button*>> buttons;
    Gtk::Button& mount = features::common::labelledButton("list-add-symbolic", "Mount", "mount");
    ui::fillWithAccent(mount, ui::Accent::primary);
    buttons.emplace_back("form", &mount);
    features::connection_dialogs::DialogActions actions("custom-tunnel");
    actions.placeIn(
        shown, [] {}, [] {});
    buttons.emplace_back("overview dialog", &actions.confirm);
    // A frame from a default Spec; addButton returns a reference to the button it makes, one per
    // accent, kept for measuring.
    auto frame = std::make_shared<ui::DialogFrame>(ui::DialogFrame::Spec{});
    for (const auto& [accent, kind] : {std::pair{ui::Accent::primary, "primary"},
                                       {ui::Accent::success, "success"},
                                       {ui::Accent::warning, "warning"},
                                       {ui::Accent::error, "error"}}) {
      buttons.emplace_back(std::string("dialog ") + kind,
                           &frame->addButton(kind, accent, kind, [] {}));
    }
    Gtk::Button signIn("Sign in");
    signIn.get_style_context()->add_class("suggested-action");
    buttons.emplace_back("sign-in", &signIn);
    Gtk::Button database("Connect");
    database.get_style_context()->add_class("tool-filled-deep-purple");
    buttons.emplace_back("database", &database);
    Gtk::Button& overview = features::common::labelledButton(
        "utilities-terminal-symbolic", "Connect SSH", "ssh", "overview-action tinted hue-blue");
    buttons.emplace_back("overview action", &overview);
    // The dialog actions were placed in `shown` by placeIn and the frame's buttons sit in its
    // scrim, packed next, so only these four need packing here.
    for (Gtk::Button* own : {buttons.front().second, &signIn, &database, &overview}) {
      shown.pack_start(*own, Gtk::PACK_SHRINK);
    }
    shown.pack_start(frame->scrim(), Gtk::PACK_SHRINK);
    window.add(shown);
    window.show_all();
    ui::testing::pumpPending();

    std::optional<ui::Argb> firstFill;
    std::optional<ui::Argb> firstWords;
    // Each button is read enabled, then insensitive. Its insensitive fill must differ from the
    // enabled one and stay under 1.5:1 against the dialog, and its words must lie between 1.5:1
    // and the minimum text contrast.
    for (const auto& [kind, button] : buttons) {
      SCOPED_TRACE(kind);
      const ui::Argb enabledFill = over(fillOf(*button).colour, dialog);
      button->set_sensitive(false);
      // The pump lets the insensitive style apply before it is read; animations are off, so no
      // midpoint of a transition is caught.
      ui::testing::pumpPending();
      const Fill fill = fillOf(*button);
      EXPECT_FALSE(fill.image) << "no theme gradient over it";
      const ui::Argb drawnFill = over(fill.colour, dialog);
      const ui::Argb drawnWords = over(wordsColourOf(*button), drawnFill);
      EXPECT_NE(drawnFill, enabledFill);
      EXPECT_LT(ui::contrastRatio(drawnFill, dialog), 1.5)
          << ui::hexColour(drawnFill) << " on " << ui::hexColour(dialog);
      const double words = ui::contrastRatio(drawnWords, drawnFill);
      EXPECT_GT(words, 1.5) << "still legible";
      EXPECT_LT(words, ui::kMinimumTextContrast) << "faint, as insensitive words are";
      // value_or makes the first button compare with itself; each later button compares with the
      // one before it, because both values are overwritten every round.
      EXPECT_EQ(drawnFill, firstFill.value_or(drawnFill)) << "one look for every kind";
      EXPECT_EQ(drawnWords, firstWords.value_or(drawnWords));
      firstFill = drawnFill;
      firstWords = drawnWords;
    }
  }
  // Animations are switched back on for later tests.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
}

// The picture of what `widget` draws, made in process.
Cairo::RefPtr<Cairo::ImageSurface> pictureOf(Gtk::Widget& widget) {
  // Draws the widget into an ARGB32 image of its allocated size; flush makes the drawn pixels
  // readable through get_data.
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                             widget.get_allocated_height());
  gtk_widget_draw(widget.gobj(), Cairo::Context::create(picture)->cobj());
  picture->flush();
  return picture;
}

ui::Argb pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& picture, int x, int y) {
  std::uint32_t pixel = 0;
  // Reads the 32-bit pixel at column x of row y, the row found through the stride, which may
  // exceed width × 4. Alpha is forced to full so the pixel compares with opaque palette values.
  std::memcpy(&pixel, picture->get_data() + y * picture->get_stride() + x * 4, sizeof pixel);
  return 0xFF000000 | pixel;
}

// The largest difference over red, green and blue; for example 0xFF102030 against 0xFF122130 gives
// max(2, 1, 0) = 2.
int channelDistance(ui::Argb a, ui::Argb b) {
  int distance = 0;
  for (int shift : {16, 8, 0}) {
    distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                           static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}

// Outside the rounding of a dialog's corners the scrim shows, under the card's shadow, in one
// piece with what lies beside the card: nothing of the card's rectangle stands out behind the
// rounding, in either scheme.
TEST(AppStylesheet, ADialogsRoundedCornersShowTheScrimAroundThemInEitherScheme) {
  // Animations off, so the picture shows the settled look of the opened dialog.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    const bool dark = scheme == ui::ColourScheme::dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    const SchemeInUse inUse(scheme);
    ui::testing::RootFixture f;
    f.content.get_style_context()->add_class("page");
    ui::DialogFrame::Spec spec;
    spec.name = "rounded";
    spec.title = "Rounded corners";
    spec.content = Gtk::manage(new Gtk::Label("Around its corners the scrim shows."));
    auto frame = std::make_shared<ui::DialogFrame>(spec);
    frame->addButton("Close", ui::Accent::primary, "close", [] {});
    frame->openIn(f.root);
    Gtk::Widget& card = frame->card();
    // Pixels are read only once the card is mapped and allocated, and after one more pump so its
    // drawing is current.
    ASSERT_TRUE(ui::testing::pumpUntil(
        [&] { return card.get_mapped() && card.get_allocated_width() > 1; }));
    ui::testing::pumpPending();

    // The picture is also written as a PNG to the screenshot folder, one file per scheme.
    const auto picture = pictureOf(f.window);
    const std::filesystem::path pictures = TORVANE_SCREENSHOT_DIR;
    std::filesystem::create_directories(pictures);
    picture->write_to_png(
        (pictures / (dark ? "dialog-corners-dark.png" : "dialog-corners-light.png")).string());
    int left = 0;
    int top = 0;
    // The card's origin in window coordinates gives its rectangle; right and bottom are the last
    // pixels inside it.
    ASSERT_TRUE(card.translate_coordinates(f.window, 0, 0, left, top));
    const int right = left + card.get_allocated_width() - 1;
    const int bottom = top + card.get_allocated_height() - 1;
    const ui::Argb cardColour = opaque(ui::paletteFor(scheme).dialog);
    // A pixel near the top middle lies clear of any rounding and must have the dialog colour, else
    // the card was not drawn and the corner checks would prove nothing.
    ASSERT_EQ(pixelAt(picture, (left + right) / 2, top + 2), cardColour) << "the card is drawn";

    struct Corner {
      const char* name;
      int x;
      int y;
      // The way into the card from the corner.
      int dx;
      int dy;
    };
    // dx and dy point from each corner into the card, so the same steps serve all four corners.
    for (const Corner& corner :
         {Corner{"top left", left, top, 1, 1}, Corner{"top right", right, top, -1, 1},
          Corner{"bottom left", left, bottom, 1, -1},
          Corner{"bottom right", right, bottom, -1, -1}}) {
      SCOPED_TRACE(corner.name);
      // Pixels on the card's rectangle, outside its rounding, each beside one just outside it.
      for (int along = 2; along <= 8; along += 3) {
        const int x = corner.x + corner.dx * along;
        const int y = corner.y + corner.dy * along;
        for (const auto& [inside, beside] :
             {std::pair{pixelAt(picture, corner.x, y), pixelAt(picture, corner.x - corner.dx, y)},
              std::pair{pixelAt(picture, x, corner.y),
                        pixelAt(picture, x, corner.y - corner.dy)}}) {
          EXPECT_NE(inside, cardColour);
          EXPECT_LE(channelDistance(inside, beside), 4)
              << ui::hexColour(inside) << " beside " << ui::hexColour(beside) << " at " << along;
        }
      }
    }
  }
  // Animations are switched back on for later tests.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
}

}  // namespace
}  // namespace torvane::app
