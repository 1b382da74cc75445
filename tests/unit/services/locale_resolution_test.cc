#include <gtest/gtest.h>

#include "app/l10n/gen/app_localizations.h"
#include "app/l10n/gen/app_localizations_en.h"
#include "app/l10n/gen/app_localizations_es.h"

namespace torvane::app {
namespace {

struct ResolutionCase {
  const char* name;
  std::optional<std::string> chosen;
  std::vector<std::string> preferred;
  const char* expected;
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << c.name;
}

class LocaleResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LocaleResolutionTest, Resolves) {
  EXPECT_EQ(resolveLocale(GetParam().chosen, GetParam().preferred), GetParam().expected);
}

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

TEST(AppLocalizationsTest, LoadsSupportedLanguagesWhateverTheCountry) {
  EXPECT_NE(dynamic_cast<AppLocalizationsEs*>(lookupAppLocalizations("es-MX").get()), nullptr);
  EXPECT_NE(dynamic_cast<AppLocalizationsEs*>(lookupAppLocalizations("es_AR").get()), nullptr);
  EXPECT_NE(dynamic_cast<AppLocalizationsEn*>(lookupAppLocalizations("en").get()), nullptr);
  EXPECT_EQ(lookupAppLocalizations("es")->localeName(), "es");
  EXPECT_EQ(lookupAppLocalizations("en_US")->localeName(), "en");
}

TEST(AppLocalizationsTest, AnUnsupportedLocaleFailsWithItsName) {
  EXPECT_FALSE(AppLocalizations::isSupported("pt-BR"));
  try {
    lookupAppLocalizations("pt-BR");
    FAIL() << "pt-BR has no texts";
  } catch (const UnsupportedLocaleError& error) {
    EXPECT_TRUE(error.printed().starts_with(
        "AppLocalizations.delegate failed to load unsupported locale \"pt-BR\""))
        << error.printed();
  }
}

TEST(AppLocalizationsTest, DeprecatedLanguageCodesAreJudgedByTheirCurrentCode) {
  EXPECT_EQ(languageCodeOf("iw_IL.UTF-8"), "he");
  EXPECT_EQ(languageCodeOf("in"), "id");
  EXPECT_EQ(languageCodeOf("es-419"), "es");
  EXPECT_FALSE(AppLocalizations::isSupported("iw"));
  EXPECT_EQ(AppLocalizations::supportedLocales(), (std::vector<std::string>{"en", "es"}));
}

}  // namespace
}  // namespace torvane::app
