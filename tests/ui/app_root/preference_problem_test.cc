// The application root tells the user, in a snackbar, what went wrong loading the preferences.
#include <gtest/gtest.h>

#include "platform/ui/texts.h"
#include "tests/ui/app_root/app_root_fixture.h"

namespace torvane::app {
namespace {

using Kind = plugins::PreferenceLoadProblem::Kind;

// Resets the language after the fixture's teardown, since these tests switch to Spanish midway.
class PreferenceProblemSnackbar : public AppRootTest {
 protected:
  void TearDown() override {
    AppRootTest::TearDown();
    ui::setActiveLanguage(ui::kSourceLanguage);
  }

  // Reports one file problem with zero dropped project ids and returns the snackbar's text once
  // pending work has run.
  std::string told(const plugins::PreferenceLoadProblem& problem) {
    app->tellPreferenceProblems(problem, 0);
    ui::testing::pumpPending();
    return app->root().snackbars().currentText();
  }
};
// For both kinds that keep a broken copy, the message ends with the copy's path in either
// language; the reason text in each problem is not part of the expected message.
TEST_F(PreferenceProblemSnackbar, SaysWhereTheBrokenFileWasKeptInEitherLanguage) {
  const std::string file = "/home/jane/.local/share/com.torvane/preferences.json";
  const std::string aside = file + ".broken-20260101T000000Z";
  struct Case {
    plugins::PreferenceLoadProblem problem;
    const char* english;
    const char* spanish;
  };
  for (const auto& [problem, english, spanish] : std::vector<Case>{
           {{Kind::valuesDropped, file, aside, "\"ratio\" held a value of an unknown kind"},
            "Some settings could not be read and were dropped; the broken preference file was "
            "kept as ",
            "Algunos ajustes no se pudieron leer y se descartaron; el archivo de preferencias "
            "dañado se guardó como "},
           {{Kind::unusable, file, aside, "it is not a JSON object"},
            "The preference file was broken and the defaults are used; it was kept as ",
            "El archivo de preferencias estaba dañado y se usan los valores predeterminados; se "
            "guardó como "},
       }) {
    // The language is set at the start of each round because the previous round leaves Spanish
    // active.
    ui::setActiveLanguage(ui::kSourceLanguage);
    EXPECT_EQ(told(problem), english + aside);
    ui::setActiveLanguage("es");
    EXPECT_EQ(told(problem), spanish + aside);
  }
}

// The second argument counts project ids dropped beyond the 10 that can be selected. 0 with no
// file problem leaves the snackbar empty; 19990 and 1 pick the plural and singular wording.
TEST_F(PreferenceProblemSnackbar, ProjectIdsBeyondTheLimitAreCountedBesideAFileProblem) {
  app->tellPreferenceProblems(std::nullopt, 0);
  ui::testing::pumpPending();
  EXPECT_EQ(app->root().snackbars().currentText(), "") << "nothing to tell";

  app->tellPreferenceProblems(std::nullopt, 19990);
  ui::testing::pumpPending();
  EXPECT_EQ(app->root().snackbars().currentText(),
            "More projects were stored than the 10 that can be selected; 19990 projects were "
            "dropped");
  ui::setActiveLanguage("es");
  app->tellPreferenceProblems(std::nullopt, 1);
  ui::testing::pumpPending();
  EXPECT_EQ(app->root().snackbars().currentText(),
            "Había más proyectos guardados que los 10 que se pueden seleccionar; se descartó 1 "
            "proyecto");
  ui::setActiveLanguage(ui::kSourceLanguage);

  // An unreadable file has no kept copy, so its aside path is empty; its message names the file
  // and the reason, and comes first, joined to the count line by a newline.
  app->tellPreferenceProblems(
      plugins::PreferenceLoadProblem{Kind::unreadable, "/prefs/preferences.json", "",
                                     "Permission denied"},
      2);
  ui::testing::pumpPending();
  EXPECT_EQ(app->root().snackbars().currentText(),
            "The preference file /prefs/preferences.json cannot be read (Permission denied): the "
            "defaults are used and changes are not saved\nMore projects were stored than the 10 "
            "that can be selected; 2 projects were dropped");
}

// Alone, with no dropped project ids, the unreadable message is the whole text, with no newline or
// count line after it.
TEST_F(PreferenceProblemSnackbar, AnUnreadableFileIsNamedWithItsReason) {
  const std::string text =
      told({Kind::unreadable, "/prefs/preferences.json", "", "Permission denied"});
  EXPECT_EQ(text,
            "The preference file /prefs/preferences.json cannot be read (Permission denied): the "
            "defaults are used and changes are not saved");
}

}  // namespace
}  // namespace torvane::app
