// The application root follows the language setting at once, without building its home screen
// anew.
#include <gtest/gtest.h>

#include "app/src/state/settings/locale_provider.h"
#include "platform/ui/texts.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/ui/app_root/app_root_fixture.h"

namespace torvane::app {
namespace {

// Restores the source language after each test, because the active language outlives the fixture
// and would change later tests' texts.
class LanguageSetting : public AppRootTest {
 protected:
  void TearDown() override {
    AppRootTest::TearDown();
    ui::setActiveLanguage(ui::kSourceLanguage);
  }

  // Waits for the locale provider to finish storing the choice, then pumps the loop so the root
  // has applied the new texts; nullopt is passed through unchanged.
  void choose(std::optional<std::string> language) {
    torvane::testing::awaitFuture(container.notifier(state::localeProvider).setLocale(language));
    ui::testing::pumpPending();
  }

  // Yields "<absent>" when no widget has that name, so a missing widget fails the comparison
  // instead of dereferencing null.
  std::string tooltipOf(const char* name) {
    Gtk::Widget* widget = ui::findByName(app->root(), name);
    return widget ? std::string(widget->get_tooltip_text()) : "<absent>";
  }
};

// The dashboard's pointer is kept and compared after each switch: the same object proves the texts
// changed in place rather than the home screen being rebuilt.
TEST_F(LanguageSetting, ChangesTheTextsInPlace) {
  Gtk::Widget* const home = ui::findByName(app->root(), "dashboard");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(tooltipOf("action-settings"), "Settings");

  choose("es");
  EXPECT_EQ(ui::activeLanguage(), "es");
  EXPECT_EQ(tooltipOf("action-settings"), "Configuración");
  EXPECT_EQ(ui::findByName(app->root(), "dashboard"), home);

  choose("en");
  EXPECT_EQ(tooltipOf("action-settings"), "Settings");
  EXPECT_EQ(ui::findByName(app->root(), "dashboard"), home);
}

}  // namespace
}  // namespace torvane::app
