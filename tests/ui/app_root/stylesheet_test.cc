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

#include <regex>
#include <set>
#include <string>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/dialog_actions.h"
#include "app/src/services/app_stylesheet.h"
#include "platform/ui/theme_css.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/app_root/sheet_classes.h"

namespace torvane::app {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(AppStylesheet, ParsesAfterThePaletteOfEitherScheme) {
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    auto provider = Gtk::CssProvider::create();
    EXPECT_NO_THROW(provider->load_from_data(ui::paletteCss(scheme) + appStylesheet()));
  }
}

TEST(AppStylesheet, NamesOnlyColoursTheThemeMakes) {
  std::set<std::string> defined;
  for (const ui::NamedColour& colour : ui::themeColours(ui::ColourScheme::light)) {
    defined.insert(colour.name);
  }
  const std::string sheet = appStylesheet();
  const std::regex reference("@torvane_([a-z_]+)");
  int references = 0;
  for (auto match = std::sregex_iterator(sheet.begin(), sheet.end(), reference);
       match != std::sregex_iterator(); ++match) {
    ++references;
    EXPECT_TRUE(defined.contains((*match)[1].str())) << "undefined colour " << match->str();
  }
  EXPECT_GT(references, 0);
  // Text colours come from the theme: no rule gives text a fixed colour.
  EXPECT_FALSE(std::regex_search(sheet, std::regex(R"((^|[^-])color:\s*(#|rgb|white|black))")));
}

// The classes on the widget and everything in it that GTK does not set itself.
std::set<std::string> classesIn(Gtk::Widget& widget) {
  static const std::set<std::string> gtkOwn{"text-button", "image-button", "horizontal",
                                            "vertical",    "flat",         "label"};
  std::set<std::string> classes;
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
  const std::set<std::string> defined = sheetClasses();
  Gtk::Box shown(Gtk::ORIENTATION_VERTICAL);
  shown.pack_start(labelledButton("list-add-symbolic", "Create disk", "create", true));
  shown.pack_start(toolDialogHeader("camera-photo-symbolic", "Snapshots", "web-1", "tool", [] {}));
  shown.pack_start(infoRow("Zone", "zone-a", "zone", 120, {}, {}));
  shown.pack_start(centredMessage("user-bookmarks-symbolic", "secondary",
                                  {&toolText("None", {"secondary"})}, "empty"));
  DialogActions actions("rdp");
  shown.pack_start(actions.row);
  shown.show_all();
  const std::set<std::string> used = classesIn(shown);
  EXPECT_TRUE(used.contains("filled"));
  EXPECT_TRUE(used.contains("secondary"));
  for (const std::string& name : used) EXPECT_TRUE(defined.contains(name)) << "." << name;
}

TEST(AppStylesheet, HasTheSharedShapesAndOutcomes) {
  const std::string sheet = appStylesheet();
  const std::size_t banner = sheet.find(".banner {");
  ASSERT_NE(banner, std::string::npos);
  EXPECT_NE(sheet.find("border-radius: 8px;", banner), std::string::npos);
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

TEST(AppStylesheet, AButtonsIconKeepsAGapToItsWords) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(ui::paletteCss(ui::ColourScheme::light) + appStylesheet());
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
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return icon->get_allocated_width() > 1; }));
  auto* words = dynamic_cast<Gtk::Label*>(icon->get_parent()->get_children().back());
  ASSERT_NE(words, nullptr);
  // The style's margin lies inside the icon's allocation: measure from the 16-pixel picture.
  constexpr int kButtonIconPixels = 16;
  EXPECT_GE(words->get_allocation().get_x(),
            icon->get_allocation().get_x() + kButtonIconPixels + 6);
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), provider);
}

// A button's own fill, where the toolkit's theme may paint a gradient over its colour.
struct Fill {
  bool image = false;
  Gdk::RGBA colour;
};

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

TEST(AppStylesheet, OnlyTheChosenLayoutLooksChosenInEitherScheme) {
  for (ui::ColourScheme scheme : {ui::ColourScheme::light, ui::ColourScheme::dark}) {
    SCOPED_TRACE(scheme == ui::ColourScheme::dark ? "dark" : "light");
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() =
        scheme == ui::ColourScheme::dark;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(ui::paletteCss(scheme) + appStylesheet());
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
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
    ui::testing::pumpPending();

    const Fill on = fillOf(chosen);
    const Fill off = fillOf(other);
    EXPECT_FALSE(on.image);
    EXPECT_FALSE(off.image) << "no theme gradient makes the other one look pressed";
    EXPECT_GT(on.colour.get_alpha(), 0.9);
    EXPECT_EQ(off.colour.get_alpha(), 0.0);
    Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), provider);
  }
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

}  // namespace
}  // namespace torvane::app
