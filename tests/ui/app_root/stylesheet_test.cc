// The application's style sheet with the theme's colours: it parses in both schemes, names only
// colours the theme makes, and has the rules the shared widgets rely on.
#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>

#include <regex>
#include <set>
#include <string>

#include "app/src/services/app_stylesheet.h"
#include "platform/ui/theme_css.h"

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

TEST(AppStylesheet, HasTheSharedShapesAndOutcomes) {
  const std::string sheet = appStylesheet();
  const std::size_t card = sheet.find(".card {");
  ASSERT_NE(card, std::string::npos);
  EXPECT_NE(sheet.find("border-radius: 8px;", card), std::string::npos);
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

}  // namespace
}  // namespace torvane::app
