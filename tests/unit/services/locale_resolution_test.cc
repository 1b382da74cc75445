/*
 * Checks how the app settles on a language. resolveLocale prefers the user's chosen locale over
 * the desktop's ordered preferences and falls back to "en". lookupAppLocalizations maps a locale
 * to its generated catalogue class whatever the country. The supported set is read from whichever
 * catalogue directory ui::setCatalogueDirectory last named, which the fixture points at the
 * bundle's directory; the test directory adds "pl" and "pt_BR".
 */
#include <gtest/gtest.h>

#include "app/l10n/gen/app_localizations.h"
#include "app/l10n/gen/app_localizations_en.h"
#include "app/l10n/gen/app_localizations_es.h"
#include "platform/ui/texts.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"

namespace torvane::app::services {
namespace {

// The locales follow the catalogues present: the bundle's, or the tests' with a third language.
class CataloguesTest : public ::testing::Test {
 protected:
  CataloguesTest() { ui::setCatalogueDirectory(TORVANE_LOCALE_DIR); }
  // Set again on the way out because two tests switch to the test directory midway; without it the
  // next test would see the extra languages.
  ~CataloguesTest() override { ui::setCatalogueDirectory(TORVANE_LOCALE_DIR); }
};

// chosen is the user's own pick, nullopt for none; preferred is the desktop's list, most wanted
// first.
struct ResolutionCase {
  const char* name;
  std::optional<std::string> chosen;
  std::vector<std::string> preferred;
  const char* expected;
};

// Lets a failing case print as its name rather than as raw bytes.
void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << c.name;
}

class LocaleResolutionTest : public ::testing::WithParamInterface<ResolutionCase>,
                             public CataloguesTest {};

TEST_P(LocaleResolutionTest, Resolves) {
  EXPECT_EQ(resolveLocale(GetParam().chosen, GetParam().preferred), GetParam().expected);
}

// Traces: FirstSupportedInOrder skips unsupported "fr" and takes "es_ES" as "es" before "en_US".
// ChosenUnsupported gives "en", not the desktop's "es", so an unsupported pick does not fall
// through to the preferences. ModifierAndCase drops the codeset and "@euro" and ignores case.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleResolutionTest,
    ::testing::Values(
        ResolutionCase{"SpanishDesktop", std::nullopt, {"es_MX.UTF-8", "es_MX", "es", "C"}, "es"},
        ResolutionCase{"ArgentineSpanish", std::nullopt, {"es-AR"}, "es"},
        ResolutionCase{"FrenchFallsBackToEnglish", std::nullopt, {"fr_FR.UTF-8", "fr", "C"}, "en"},
        ResolutionCase{"BrazilianPortuguese", std::nullopt, {"pt_BR"}, "en"},
        ResolutionCase{"FirstSupportedInOrder", std::nullopt, {"fr", "es_ES", "en_US"}, "es"},
        ResolutionCase{"EnglishBeforeSpanish", std::nullopt, {"en_GB", "es"}, "en"},
        ResolutionCase{"NoPreference", std::nullopt, {}, "en"},
        ResolutionCase{"OnlyTheCLocale", std::nullopt, {"C"}, "en"},
        ResolutionCase{"ChosenWinsOverDesktop", "en", {"es_ES"}, "en"},
        ResolutionCase{"ChosenSpanish", "es", {"fr"}, "es"},
        ResolutionCase{"ChosenUnsupported", "fr", {"es"}, "en"},
        ResolutionCase{"ModifierAndCase", std::nullopt, {"ES_es.utf8@euro"}, "es"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CataloguesTest, LoadsSupportedLanguagesWhateverTheCountry) {
  // dynamic_cast checks the concrete class, so neither the country nor the separator, hyphen or
  // underscore, may matter.
  EXPECT_NE(dynamic_cast<AppLocalizationsEs*>(lookupAppLocalizations("es-MX").get()), nullptr);
  EXPECT_NE(dynamic_cast<AppLocalizationsEs*>(lookupAppLocalizations("es_AR").get()), nullptr);
  EXPECT_NE(dynamic_cast<AppLocalizationsEn*>(lookupAppLocalizations("en").get()), nullptr);
  EXPECT_EQ(lookupAppLocalizations("es")->localeName(), "es");
  EXPECT_EQ(lookupAppLocalizations("en_US")->localeName(), "en");
}

TEST_F(CataloguesTest, AnUnsupportedLocaleFailsWithItsName) {
  EXPECT_FALSE(AppLocalizations::isSupported("pt-BR"));
  try {
    lookupAppLocalizations("pt-BR");
    FAIL() << "pt-BR has no texts";
  } catch (const UnsupportedLocaleError& error) {
    // The error must name the locale it was asked for, in quotes.
    EXPECT_TRUE(error.printed().starts_with(
        "AppLocalizations.delegate failed to load unsupported locale \"pt-BR\""))
        << error.printed();
  }
}

TEST_F(CataloguesTest, DeprecatedLanguageCodesAreJudgedByTheirCurrentCode) {
  // Old codes map to current ones before support is judged, so "iw" counts as "he" and is
  // unsupported while only en and es exist.
  EXPECT_EQ(languageCodeOf("iw_IL.UTF-8"), "he");
  EXPECT_EQ(languageCodeOf("in"), "id");
  EXPECT_EQ(languageCodeOf("es-419"), "es");
  EXPECT_FALSE(AppLocalizations::isSupported("iw"));
  EXPECT_EQ(AppLocalizations::supportedLocales(), (std::vector<std::string>{"en", "es"}));
}

TEST_F(CataloguesTest, ACatalogueAddedIsALanguageOfItsOwn) {
  ui::setCatalogueDirectory(TORVANE_TEST_LOCALE_DIR);
  EXPECT_EQ(AppLocalizations::supportedLocales(),
            (std::vector<std::string>{"en", "es", "pl", "pt_BR"}));
  EXPECT_EQ(resolveLocale(std::nullopt, {"pl_PL.UTF-8", "es"}), "pl");
  EXPECT_EQ(resolveLocale("pl", {}), "pl");
  EXPECT_EQ(lookupAppLocalizations("pl-PL")->localeName(), "pl");
  // Without its catalogue, the language is unknown again.
  ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  EXPECT_EQ(resolveLocale(std::nullopt, {"pl_PL.UTF-8", "es"}), "es");
}

TEST_F(CataloguesTest, ACountrysCatalogueServesThatCountryOnly) {
  ui::setCatalogueDirectory(TORVANE_TEST_LOCALE_DIR);
  // A country's own catalogue matches that country only, with either separator and in any case;
  // "pt_PT" and bare "pt" get nothing.
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("pt_BR.UTF-8"), "pt_BR");
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("pt-br"), "pt_BR");
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("pt_PT"), std::nullopt);
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("pt"), std::nullopt);
  // Any Spanish is the language's one catalogue.
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("es_MX.UTF-8"), "es");
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("en_GB"), "en");
  EXPECT_EQ(AppLocalizations::supportedLocaleOf("sr@latin"), std::nullopt);
}

}  // namespace
}  // namespace torvane::app::services
