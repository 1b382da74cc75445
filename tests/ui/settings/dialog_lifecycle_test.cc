// Opening and closing the dialog, and re-renders that only show what the holders hold.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/settings/auto_refresh_setting_providers.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "app/src/state/settings/locale_provider.h"
#include "app/src/state/settings/notifications_enabled_provider.h"
#include "app/src/state/settings/theme_mode_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/settings/settings_dialog_fixture.h"

namespace torvane::app::features::settings {
namespace {

namespace keys = plugins::preference_keys;

using SettingsLifecycleTest = SettingsDialogTest;

// The dialog is reopened for each way of closing; every way must complete the open call, hide the
// dialog and leave the root with no open dialog.
TEST_F(SettingsLifecycleTest, EveryWayOfClosingCompletesTheCall) {
  enum class Way { closeButton, escape, outsideClick, fromCode };
  for (Way way : {Way::closeButton, Way::escape, Way::outsideClick, Way::fromCode}) {
    // The trace shows each way by its enum value, from 0 for the close button to 3 for closing
    // from code.
    SCOPED_TRACE(static_cast<int>(way));
    open();
    ASSERT_TRUE(dialogShown());
    EXPECT_FALSE(closed());
    switch (way) {
      case Way::closeButton:
        EXPECT_NE(byText("Close"), nullptr);
        press("settings-close");
        break;
      case Way::escape:
        ui::testing::pressKey(*byName("settings-dialog"), GDK_KEY_Escape);
        break;
      case Way::outsideClick:
        // A click on the scrim behind the dialog stands for a click outside it.
        ui::testing::clickOn(*byName("dialog-scrim"));
        break;
      case Way::fromCode:
        // cancelAllDialogs closes the dialog from code, without any user input.
        root().cancelAllDialogs();
        break;
    }
    settle();
    EXPECT_TRUE(closed());
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(root().openDialogCount(), 0u);
  }
}

TEST_F(SettingsLifecycleTest, OpeningStoresNothing) {
  open();
  // Opening reads the settings but must not write any of them.
  EXPECT_EQ(store_.writes(), 0);
  EXPECT_NE(byText("Settings"), nullptr);
}

TEST_F(SettingsLifecycleTest, ChangesMadeElsewhereAreShownWithoutBeingStoredAgain) {
  InstalledTools tools;
  tools.rdp = {RdpClientType::remmina, RdpClientType::krdc};
  tools.vnc = {VncClientType::remmina, VncClientType::vinagre};
  install(tools);
  open();
  // Each change from code writes once through its notifier, seven in all; the dialog then only
  // shows the new values and adds no writes of its own.
  const int before = store_.writes();
  fromCode(container().notifier(state::themeModeProvider).setTheme(state::AppThemeMode::light));
  fromCode(container().notifier(state::localeProvider).setLocale(std::string("en")));
  fromCode(container()
               .notifier(state::autoRefreshIntervalProvider)
               .setInterval(state::RefreshInterval::medium60s));
  fromCode(container().notifier(state::notificationsEnabledProvider).setEnabled(false));
  fromCode(container().notifier(state::rdpClientProvider).setClient(RdpClientType::krdc));
  fromCode(container().notifier(state::vncClientProvider).setClient(VncClientType::vinagre));
  fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(false));
  EXPECT_EQ(store_.writes(), before + 7);

  EXPECT_TRUE(selected("settings-theme-light"));
  EXPECT_TRUE(selected("settings-language-en"));
  EXPECT_FALSE(toggle("settings-notifications-switch").get_active());
  EXPECT_TRUE(selected("settings-rdp-krdc"));
  EXPECT_TRUE(selected("settings-vnc-vinagre"));
  EXPECT_FALSE(toggle("settings-auto-refresh-switch").get_active());
  EXPECT_EQ(container().read(state::notificationsEnabledProvider), false);
  EXPECT_EQ(container().read(state::autoRefreshEnabledProvider), false);
  // A client change made from code raises no snackbar, which only follows a choice made in the
  // dialog.
  EXPECT_EQ(snackbar(), "") << "no client was chosen in the dialog";

  // Re-enabling auto-refresh brings back the intervals showing medium60s, which was set while they
  // were hidden; this is the eighth write.
  fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(true));
  EXPECT_TRUE(selected("settings-interval-medium60s"));
  EXPECT_EQ(store_.writes(), before + 8);
  EXPECT_EQ(storedText(keys::kThemeMode), "light");
  EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 60);
}

// The dialog's scrolling content, once it is laid out longer than the dialog; nullptr else.
Gtk::ScrolledWindow* laidOutSettings(Gtk::Widget* dialog) {
  // Null in gives null out.
  if (dialog == nullptr) return nullptr;
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::findFirst(
      *dialog, [](Gtk::Widget& w) { return dynamic_cast<Gtk::ScrolledWindow*>(&w) != nullptr; }));
  if (scroller == nullptr) return nullptr;
  // The content counts as scrolling only once its upper bound exceeds the page by more than 200,
  // leaving room to scroll to 200 later; pumpUntil gives the layout time to happen.
  const bool scrolls = torvane::testing::pumpUntil([&] {
    const auto view = scroller->get_vadjustment();
    return view->get_upper() > view->get_page_size() + 200;
  });
  return scrolls ? scroller : nullptr;
}

TEST_F(SettingsLifecycleTest, AChangeIsShownInPlaceKeepingTheFocusAndThePlaceInTheList) {
  open();
  Gtk::ScrolledWindow* scroller = laidOutSettings(byName("settings-dialog"));
  ASSERT_NE(scroller, nullptr) << "the settings are longer than the dialog";
  // Down at the notifications, which the user switches off and on.
  Gtk::Switch& notifications = toggle("settings-notifications-switch");
  notifications.grab_focus();
  // 200 lies within the margin laidOutSettings required, so set_value can reach it without being
  // clamped.
  const double place = 200;
  scroller->get_vadjustment()->set_value(place);
  settle();
  flip("settings-notifications-switch", false);
  flip("settings-notifications-switch", true);
  choose("settings-theme-dark");
  // Getting the same switch object back after three changes shows the row was updated, not
  // rebuilt, which is why focus and scroll position stay as they were.
  EXPECT_EQ(&toggle("settings-notifications-switch"), &notifications) << "updated, not rebuilt";
  EXPECT_TRUE(notifications.is_focus());
  EXPECT_DOUBLE_EQ(scroller->get_vadjustment()->get_value(), place);

  // Focus on one radio survives choosing another radio in the same group.
  Gtk::RadioButton& dark = radio("settings-theme-dark");
  dark.grab_focus();
  choose("settings-theme-light");
  EXPECT_EQ(&radio("settings-theme-dark"), &dark);
  EXPECT_TRUE(dark.is_focus());
  EXPECT_TRUE(selected("settings-theme-light"));
}

TEST_F(SettingsLifecycleTest, AChangeOfLanguageRewordsTheDialogAtTheSamePlace) {
  open();
  Gtk::ScrolledWindow* scroller = laidOutSettings(byName("settings-dialog"));
  ASSERT_NE(scroller, nullptr) << "the settings are longer than the dialog";
  // 150 lies within the 200 margin laidOutSettings required.
  scroller->get_vadjustment()->set_value(150);
  settle();
  radio("settings-language-es").grab_focus();
  choose("settings-language-es");
  // The language change shows up asynchronously, so the test waits for a Spanish heading before
  // checking the rest.
  ASSERT_TRUE(pumpUntil([&] { return byText("Apariencia") != nullptr; }));
  settle();
  EXPECT_NE(byText("Configuración"), nullptr) << "the frame's title too";
  EXPECT_DOUBLE_EQ(scroller->get_vadjustment()->get_value(), 150);
  // Focus is checked by widget name rather than by pointer.
  EXPECT_EQ(focusedName(), "settings-language-es");
}

TEST_F(SettingsLifecycleTest, TheNotificationsSwitchStoresItsValueAndShowsTheNoteWhileOn) {
  open();
  // Notifications start on, and the note listing what gets notified shows only while the switch is
  // on.
  EXPECT_TRUE(toggle("settings-notifications-switch").get_active());
  EXPECT_EQ(textsIn("settings-notifications-note"),
            (std::vector<std::string>{
                "You will be notified about:", "• VM state changes (RUNNING ↔ STOPPED)",
                "• IAP tunnel failures", "• Lifecycle operation results (start/stop/reset)"}));
  flip("settings-notifications-switch", false);
  EXPECT_EQ(store_.stored(keys::kNotificationsEnabled), services::Preferences::Value(false));
  EXPECT_FALSE(container().read(state::notificationsEnabledProvider));
  EXPECT_EQ(byName("settings-notifications-note"), nullptr);
  flip("settings-notifications-switch", true);
  EXPECT_EQ(store_.stored(keys::kNotificationsEnabled), services::Preferences::Value(true));
  EXPECT_NE(byName("settings-notifications-note"), nullptr);
}

TEST_F(SettingsLifecycleTest, LookUpsEndingAfterTheDialogClosedChangeNothing) {
  // Holding the RDP client look-up keeps the RDP section loading while the dialog is closed.
  core().hold(testing::op("getAvailableRdpClients"));
  open();
  EXPECT_NE(byName("settings-rdp-loading"), nullptr);
  press("settings-close");
  ASSERT_TRUE(closed());
  // Every held call is released after closing; the empty loop body drains them until none is left.
  while (core().releaseOne(testing::op("getAvailableRdpClients"))) {
  }
  settle();
  // Answers arriving after the dialog closed must not reopen a dialog or show a snackbar.
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(snackbar(), "");
}

}  // namespace
}  // namespace torvane::app::features::settings
