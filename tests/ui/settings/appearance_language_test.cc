// The theme and language sections, and the dialog following either at once.
#include <gtest/gtest.h>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/settings/locale_provider.h"
#include "app/src/state/settings/theme_mode_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/settings/settings_dialog_fixture.h"

namespace torvane::app::features::settings {
namespace {

namespace keys = plugins::preference_keys;

using AppearanceLanguageTest = SettingsDialogTest;

// True only for a non-null widget that carries the accent-primary style class, so a missing icon
// counts as not highlighted instead of being dereferenced.
bool drawnInPrimary(Gtk::Widget* icon) {
  return icon != nullptr && icon->get_style_context()->has_class("accent-primary");
}

// No theme is set before opening, so the system radio is expected to be current; each radio's
// texts are compared in order, the title first and then the line beneath it.
TEST_F(AppearanceLanguageTest, ThemeRadiosShowTheirTextsAndMarkTheCurrentMode) {
  open();
  EXPECT_NE(byText("Choose your preferred theme:"), nullptr);
  EXPECT_EQ(textsIn("settings-theme-light"),
            (std::vector<std::string>{"Light", "Always use light theme"}));
  EXPECT_EQ(textsIn("settings-theme-dark"),
            (std::vector<std::string>{"Dark", "Always use dark theme"}));
  EXPECT_EQ(textsIn("settings-theme-system"),
            (std::vector<std::string>{"System (Auto)", "Follow your system preference"}));
  EXPECT_TRUE(selected("settings-theme-system"));
  EXPECT_TRUE(drawnInPrimary(byName("settings-theme-system-icon")));
  // The light icon serves as the one negative case here; the count of highlighted icons for each
  // choice is covered in the next test.
  EXPECT_FALSE(drawnInPrimary(byName("settings-theme-light-icon")));
}

TEST_F(AppearanceLanguageTest, ChoosingAThemeStoresItAndRestylesTheIcons) {
  struct Case {
    const char* radio;
    state::AppThemeMode mode;
    const char* stored;
  };
  // The cases run in order against one open dialog, so each choice starts from the one before it;
  // dark comes first, so the first step moves away from the system default.
  const Case cases[] = {
      {"settings-theme-dark", state::AppThemeMode::dark, "dark"},
      {"settings-theme-light", state::AppThemeMode::light, "light"},
      {"settings-theme-system", state::AppThemeMode::system, "system"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    choose(c.radio);
    EXPECT_EQ(container().read(state::themeModeProvider), c.mode);
    EXPECT_EQ(storedText(keys::kThemeMode), c.stored);
    EXPECT_TRUE(selected(c.radio));
    EXPECT_TRUE(drawnInPrimary(byName(std::string(c.radio) + "-icon")));
    // The count spans the whole dialog, so any other widget carrying accent-primary would also
    // fail this check.
    EXPECT_EQ(ui::findAllByStyleClass(*byName("settings-dialog"), "accent-primary").size(), 1u)
        << "one icon in the primary colour";
  }
}

// Dark is stored first to give a known good value to fall back to once writes start failing.
TEST_F(AppearanceLanguageTest, AThemeTheStoreDoesNotTakeIsToldAndTheStoredOneIsShownAgain) {
  open();
  choose("settings-theme-dark");
  ASSERT_EQ(storedText(keys::kThemeMode), "dark");
  store_.failWrites(true);
  choose("settings-theme-light");
  // The failed write is reported asynchronously, so the test pumps until a snackbar appears
  // instead of checking at once.
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Could not save the setting: the disk is full");
  // The radio returns to dark only after the failure is handled, hence the second pump; the
  // provider and the icon must also still show dark, so nothing moved to light.
  ASSERT_TRUE(pumpUntil([&] { return selected("settings-theme-dark"); }));
  EXPECT_FALSE(selected("settings-theme-light"));
  EXPECT_EQ(container().read(state::themeModeProvider), state::AppThemeMode::dark);
  EXPECT_TRUE(drawnInPrimary(byName("settings-theme-dark-icon")));
}

TEST_F(AppearanceLanguageTest, TheLanguageRadioFollowsTheStoredLanguageCode) {
  struct Case {
    std::optional<std::string> language;
    std::optional<std::string> radio;
  };
  // A code without a radio of its own, such as fr, leaves every radio unselected, the system one
  // included; only an absent code selects system.
  const Case cases[] = {
      {std::nullopt, "settings-language-system"},
      {"en", "settings-language-en"},
      {"es", "settings-language-es"},
      {"fr", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.value_or("none"));
    // The locale is set from code before each open and the dialog is closed at the end of each
    // round, so every case checks the first selection of a fresh dialog.
    fromCode(container().notifier(state::localeProvider).setLocale(c.language));
    open();
    for (const char* radio :
         {"settings-language-system", "settings-language-en", "settings-language-es"}) {
      // An empty optional compares unequal to any string, which is what makes the fr case expect
      // all three radios unselected.
      EXPECT_EQ(selected(radio), c.radio == radio) << radio;
    }
    press("settings-close");
  }
}

TEST_F(AppearanceLanguageTest, ChoosingALanguageStoresItsCode) {
  struct Case {
    const char* radio;
    std::optional<std::string> language;
    const char* stored;
  };
  const Case cases[] = {
      {"settings-language-en", "en", "en"},
      {"settings-language-es", "es", "es"},
      {"settings-language-system", std::nullopt, "system"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    choose(c.radio);
    EXPECT_EQ(container().read(state::localeProvider), c.language);
    EXPECT_EQ(storedText(keys::kAppLocale), c.stored);
    EXPECT_TRUE(selected(c.radio));
  }
}

// The open dialog is expected to retranslate in place; checking that Settings and Close are gone
// shows no English label is left behind.
TEST_F(AppearanceLanguageTest, ChoosingSpanishRetranslatesTheOpenDialog) {
  open();
  EXPECT_NE(byText("Settings"), nullptr);
  choose("settings-language-es");
  for (const char* text : {"Configuración", "Apariencia", "Idioma", "Idioma del sistema",
                           "Actualización automática", "Notificaciones", "Dependencias del sistema",
                           "Cliente RDP", "Cliente VNC", "Acerca de", "Cerrar", "Edición 26H2",
                           "Compilación 20260715.1", "Claro", "Usar siempre el tema oscuro"}) {
    EXPECT_NE(byText(text), nullptr) << text;
  }
  EXPECT_EQ(byText("Settings"), nullptr);
  EXPECT_EQ(byText("Close"), nullptr);
  // The names read the same in both languages.
  EXPECT_EQ(textsIn("settings-language-en"), (std::vector<std::string>{"English"}));
  EXPECT_EQ(textsIn("settings-language-es"), (std::vector<std::string>{"Español"}));
  EXPECT_TRUE(selected("settings-language-es"));

  // Choosing English again restores the English labels, so the rewording works both ways within
  // one open dialog.
  choose("settings-language-en");
  EXPECT_NE(byText("Settings"), nullptr);
  EXPECT_NE(byText("Appearance"), nullptr);
  EXPECT_NE(byText("Close"), nullptr);
}

TEST_F(AppearanceLanguageTest, TheAboutBlockShowsTheEditionAndBuild) {
  open();
  // The about block is compared as one ordered list: the name, the edition, the build, then the
  // explanatory paragraph.
  EXPECT_NE(byName("app-logo"), nullptr);
  EXPECT_EQ(textsIn("settings-about"),
            (std::vector<std::string>{
                "Torvane", "Edition 26H2", "Build 20260715.1",
                "Editions follow a half-year cadence (YYH#). 26H2 covers the second half of 2026. "
                "Builds deliver continuous fixes between editions."}));
}

}  // namespace
}  // namespace torvane::app::features::settings
