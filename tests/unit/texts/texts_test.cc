/*
 * Checks the global text functions against catalogues found only in the test locale directory:
 * which languages are offered and under what names, switching the active language at run time,
 * falling back to the message id, choosing counted forms by each language's rule, notifying
 * listeners, and compose's placeholder substitution. The state is global, so the fixture points
 * the functions at the test directory and puts the language and directory back afterwards.
 */
#include "platform/ui/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/language_change.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"

namespace torvane::ui {
namespace {

// Spanish beside Polish and Brazilian Portuguese, languages that only the tests have.
class TextsTest : public ::testing::Test {
 protected:
  TextsTest() { setCatalogueDirectory(TORVANE_TEST_LOCALE_DIR); }
  // Restoring both keeps this suite's language and directory from leaking into later tests.
  ~TextsTest() override {
    setActiveLanguage(kSourceLanguage);
    setCatalogueDirectory(TORVANE_LOCALE_DIR);
  }
};

TEST_F(TextsTest, EveryCataloguePresentIsALanguageUnderItsOwnName) {
  // English has no catalogue, so it is not listed, yet it has a name; a code with neither name nor
  // catalogue, such as fr, comes back as is.
  EXPECT_EQ(catalogueLanguages(), (std::vector<std::string>{"es", "pl", "pt_BR"}));
  EXPECT_EQ(languageName("en"), "English");
  EXPECT_EQ(languageName("es"), "Español");
  EXPECT_EQ(languageName("pl"), "Polski");
  EXPECT_EQ(languageName("pt_BR"), "Português (Brasil)");
  EXPECT_EQ(languageName("fr"), "fr");
}

TEST_F(TextsTest, AThirdCatalogueSwitchesTheTextsAtRunTime) {
  EXPECT_EQ(activeLanguage(), "en");
  EXPECT_EQ(tr("Settings"), "Settings");
  setActiveLanguage("pl");
  EXPECT_EQ(activeLanguage(), "pl");
  EXPECT_EQ(tr("Settings"), "Ustawienia");
  setActiveLanguage("es");
  EXPECT_EQ(tr("Settings"), "Configuración");
  setActiveLanguage("en");
  EXPECT_EQ(tr("Settings"), "Settings");
}

TEST_F(TextsTest, WithoutATranslationTheMessageIdShows) {
  setActiveLanguage("pl");
  // Not in the catalogue; and a fuzzy translation is not compiled into it.
  EXPECT_EQ(tr("Never translated"), "Never translated");
  EXPECT_EQ(tr("Done"), "Done");
  // With no Polish entry the English rule picks the form: 1 takes the singular and 5 the plural.
  EXPECT_EQ(trn("%1 thing", "%1 things", 1), "%1 thing");
  EXPECT_EQ(trn("%1 thing", "%1 things", 5), "%1 things");
  // A language without a catalogue shows every text in English.
  setActiveLanguage("fr");
  EXPECT_EQ(tr("Settings"), "Settings");
}

struct PluralCase {
  const char* language;
  const char* singular;
  const char* plural;
  unsigned long n;
  const char* expected;
};

TEST_F(TextsTest, CountedTextsTakeTheFormOfEachLanguagesRule) {
  constexpr char kProjects[] = "%1 Project (%2)";
  constexpr char kProjectsPlural[] = "%1 Projects (%2)";
  // 0 and 12 take Polish's third form, since neither ends in 2 to 4 outside the teens, while 22
  // does and takes the second; each case sets its language first, so their order does not matter.
  const std::vector<PluralCase> cases{
      {"en", kProjects, kProjectsPlural, 1, "%1 Project (%2)"},
      {"en", kProjects, kProjectsPlural, 0, "%1 Projects (%2)"},
      {"en", kProjects, kProjectsPlural, 2, "%1 Projects (%2)"},
      {"es", kProjects, kProjectsPlural, 1, "%1 proyecto (%2)"},
      {"es", kProjects, kProjectsPlural, 0, "%1 proyectos (%2)"},
      {"es", kProjects, kProjectsPlural, 7, "%1 proyectos (%2)"},
      {"pl", "%1 VM", "%1 VMs", 1, "%1 maszyna"},
      {"pl", "%1 VM", "%1 VMs", 3, "%1 maszyny"},
      {"pl", "%1 VM", "%1 VMs", 5, "%1 maszyn"},
      {"pl", "%1 VM", "%1 VMs", 12, "%1 maszyn"},
      {"pl", "%1 VM", "%1 VMs", 22, "%1 maszyny"},
      {"pl", "%1 VM", "%1 VMs", 0, "%1 maszyn"},
  };
  for (const PluralCase& c : cases) {
    setActiveLanguage(c.language);
    EXPECT_EQ(trn(c.singular, c.plural, c.n), c.expected) << c.language << " " << c.n;
  }
}

TEST_F(TextsTest, ListenersHearEachChangeOfLanguageOnce) {
  int heard = 0;
  sigc::connection connection = signalLanguageChanged().connect([&heard] { ++heard; });
  setActiveLanguage("es");
  // Setting the language already active is not heard, so three calls make two notifications.
  setActiveLanguage("es");
  setActiveLanguage("pl");
  // Disconnecting before the check keeps the lambda, which holds heard by reference, from being
  // called after the test returns.
  connection.disconnect();
  EXPECT_EQ(heard, 2);
}

TEST_F(TextsTest, AMissingDirectoryLeavesOnlyTheMessageIds) {
  // With no directory no language is offered, and every text shows its message id even with es
  // active.
  setCatalogueDirectory("/nonexistent/locale");
  setActiveLanguage("es");
  EXPECT_TRUE(catalogueLanguages().empty());
  EXPECT_EQ(tr("Settings"), "Settings");
}

TEST(ComposeTest, ReplacesNumberedPlaceholdersInOnePass) {
  // Only the numbered placeholder is replaced; the literal "(s)" stays as written.
  EXPECT_EQ(compose("You have %1 active session(s).", {"3"}), "You have 3 active session(s).");
  EXPECT_EQ(compose("%1 of %2 projects selected", {"2", "10"}), "2 of 10 projects selected");
  EXPECT_EQ(compose("%2 before %1", {"a", "b"}), "b before a");
  // A value is never read for placeholders itself.
  EXPECT_EQ(compose("Logout %1", {"%2@example.com", "x"}), "Logout %2@example.com");
  // A % not followed by a digit stays, and %3 with only two values is left untouched.
  EXPECT_EQ(compose("100% sure, trailing %", {"x"}), "100% sure, trailing %");
  EXPECT_EQ(compose("%3 has no value", {"a", "b"}), "%3 has no value");
}

}  // namespace
}  // namespace torvane::ui
