// The auto-refresh section: the switch, the fixed intervals, and the custom seconds.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/settings/auto_refresh_setting_providers.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/settings/settings_dialog_fixture.h"

namespace torvane::app::features::settings {
namespace {

namespace keys = plugins::preference_keys;

// The switch as the user left it on: the intervals show beneath it.
class AutoRefreshSectionTest : public SettingsDialogTest {
 protected:
  // Every test in this suite starts with auto-refresh switched on, so the interval radios are
  // present unless a test switches it off itself.
  AutoRefreshSectionTest() {
    fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(true));
  }
};

// The interval is set to slow120s before the switch goes off, so switching on again must show that
// stored interval rather than the default.
TEST_F(AutoRefreshSectionTest, SwitchedOffHidesTheIntervalsAndSwitchingOnShowsTheStoredOne) {
  fromCode(container()
               .notifier(state::autoRefreshIntervalProvider)
               .setInterval(state::RefreshInterval::slow120s));
  fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(false));
  open();
  EXPECT_FALSE(toggle("settings-auto-refresh-switch").get_active());
  EXPECT_EQ(byText("Refresh Interval"), nullptr);
  EXPECT_EQ(byName("settings-interval-slow120s"), nullptr);
  EXPECT_EQ(byName("settings-interval-custom"), nullptr);

  // Flipping the switch updates the provider and writes a boolean to the store, and the interval
  // rows come back with the previously stored choice.
  flip("settings-auto-refresh-switch", true);
  EXPECT_TRUE(container().read(state::autoRefreshEnabledProvider));
  EXPECT_EQ(store_.stored(keys::kAutoRefreshEnabled), services::Preferences::Value(true));
  EXPECT_NE(byText("Refresh Interval"), nullptr);
  EXPECT_TRUE(selected("settings-interval-slow120s"));
  EXPECT_FALSE(selected("settings-interval-custom"));
  // The seconds row belongs to the custom radio only, so it stays absent while a fixed interval is
  // chosen.
  EXPECT_EQ(byName("settings-custom-seconds"), nullptr);

  flip("settings-auto-refresh-switch", false);
  EXPECT_EQ(store_.stored(keys::kAutoRefreshEnabled), services::Preferences::Value(false));
  EXPECT_EQ(byName("settings-interval-slow120s"), nullptr);
}

// Each row's first text is its title; the disabled row has no subtitle, so subtitleOf is expected
// to return nullopt for it.
TEST_F(AutoRefreshSectionTest, FixedIntervalsShowTheirSecondsExceptDisabled) {
  struct Case {
    const char* name;
    const char* title;
    std::optional<std::string> subtitle;
  };
  const Case cases[] = {
      {"settings-interval-disabled", "Disabled", std::nullopt},
      {"settings-interval-fast10s", "10 seconds", "Update every 10 seconds"},
      {"settings-interval-default30s", "30 seconds", "Update every 30 seconds"},
      {"settings-interval-medium60s", "1 minute", "Update every 60 seconds"},
      {"settings-interval-slow120s", "2 minutes", "Update every 120 seconds"},
      {"settings-interval-verySlow300s", "5 minutes", "Update every 300 seconds"},
      {"settings-interval-custom", "Custom Interval", "Specify a custom interval (5-600s)"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textsIn(c.name).at(0), c.title);
    EXPECT_EQ(subtitleOf(c.name), c.subtitle);
  }
  // With nothing stored, default30s is the selected interval.
  EXPECT_TRUE(selected("settings-interval-default30s"));
}

TEST_F(AutoRefreshSectionTest, ChoosingAFixedIntervalStoresItsSeconds) {
  open();
  choose("settings-interval-disabled");
  EXPECT_EQ(container().read(state::autoRefreshIntervalProvider), state::RefreshInterval::disabled);
  // Disabled is stored as 0 seconds and each fixed interval as its seconds; verySlow300s, for
  // example, is stored as 300.
  EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 0);
  choose("settings-interval-verySlow300s");
  EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 300);
  EXPECT_TRUE(selected("settings-interval-verySlow300s"));
}

// The write count is sampled before custom is chosen, so the test can show the radio alone writes
// nothing; the provider keeps default30s until seconds are set.
TEST_F(AutoRefreshSectionTest, TheCustomRadioAloneShowsTheSecondsRowAndStoresNothing) {
  open();
  EXPECT_EQ(byName("settings-custom-seconds"), nullptr);
  const int writes = store_.writes();
  choose("settings-interval-custom");
  EXPECT_EQ(store_.writes(), writes);
  EXPECT_EQ(container().read(state::autoRefreshIntervalProvider),
            state::RefreshInterval::default30s);
  EXPECT_TRUE(selected("settings-interval-custom"));
  EXPECT_FALSE(selected("settings-interval-default30s"));
  // Once chosen, the custom row hides its subtitle, and the empty field shows the current
  // interval, 30, as its placeholder.
  EXPECT_EQ(subtitleOf("settings-interval-custom"), std::nullopt);
  EXPECT_EQ(secondsField().get_text(), "");
  EXPECT_EQ(secondsField().get_placeholder_text(), "30");
  EXPECT_NE(byText("Seconds"), nullptr);
  EXPECT_NE(byText("Min: 5, Max: 600"), nullptr);
}

TEST_F(AutoRefreshSectionTest, SetChecksTheSecondsBeforeStoringThem) {
  struct Case {
    const char* typed;
    // Under the field when refused, else in a snackbar.
    const char* said;
    std::optional<std::int64_t> stored;
  };
  // The cases cover parse failures (empty, and a value past int64), the values just outside 5 and
  // 600, both bounds themselves, and leading zeros, where "007" is read as 7.
  const Case cases[] = {
      {"", "Please enter a valid number", std::nullopt},
      {"99999999999999999999", "Please enter a valid number", std::nullopt},
      {"4", "Interval must be between 5 and 600 seconds", std::nullopt},
      {"601", "Interval must be between 5 and 600 seconds", std::nullopt},
      {"5", "Refresh interval set to 5 seconds", 5},
      {"600", "Refresh interval set to 600 seconds", 600},
      {"007", "Refresh interval set to 7 seconds", 7},
  };
  open();
  choose("settings-interval-custom");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case resets the interval to fast10s, so a refused value is checked against a known
    // stored 10 rather than the previous case's accepted value.
    fromCode(container()
                 .notifier(state::autoRefreshIntervalProvider)
                 .setInterval(state::RefreshInterval::fast10s));
    // Custom is chosen again because the reset from code selects the fast10s radio.
    choose("settings-interval-custom");
    setSeconds(c.typed);
    Gtk::Widget* problem = byName("settings-custom-seconds-problem");
    // A refusal shows text under the field and no snackbar, while an accepted value shows a
    // snackbar instead, so one expression checks either outcome.
    EXPECT_EQ(problem != nullptr ? ui::textOf(*problem) : snackbar(), c.said);
    if (problem != nullptr) {
      EXPECT_EQ(snackbar(), "");
    }
    if (c.stored) {
      EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), *c.stored);
      EXPECT_EQ(container().read(state::autoRefreshIntervalProvider),
                state::RefreshInterval::custom);
    } else {
      // A refused value leaves both the store and the provider at fast10s, so validation happens
      // before anything is written.
      EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 10);
      EXPECT_EQ(container().read(state::autoRefreshIntervalProvider),
                state::RefreshInterval::fast10s);
    }
    // The field keeps what was typed, and the custom radio stays chosen.
    EXPECT_EQ(secondsField().get_text(), c.typed);
    EXPECT_TRUE(selected("settings-interval-custom"));
  }
}

// Return in the focused field commits the seconds; settle lets the store write and the snackbar
// happen before the checks.
TEST_F(AutoRefreshSectionTest, EnterInTheSecondsFieldSetsThem) {
  open();
  choose("settings-interval-custom");
  secondsField().set_text("45");
  secondsField().grab_focus();
  ui::testing::pressKey(secondsField(), GDK_KEY_Return);
  settle();
  EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 45);
  EXPECT_EQ(snackbar(), "Refresh interval set to 45 seconds");
  EXPECT_TRUE(dialogShown()) << "Enter sets the seconds; it does not close the dialog";
}

// Filtering applies to both set_text and insert_text: "4a-2 " keeps only 4 and 2, then inserting
// "x9" at the end keeps only 9, giving "429"; the minus sign is dropped too.
TEST_F(AutoRefreshSectionTest, TheSecondsFieldTakesDigitsOnly) {
  open();
  choose("settings-interval-custom");
  secondsField().set_text("4a-2 ");
  EXPECT_EQ(secondsField().get_text(), "42");
  int position = secondsField().get_text_length();
  secondsField().insert_text("x9", 2, position);
  EXPECT_EQ(secondsField().get_text(), "429");
}

// On reopening, the stored custom interval shows as the custom radio with no fixed radio selected,
// but the field starts empty instead of showing 45.
TEST_F(AutoRefreshSectionTest, AfterACustomIntervalReopeningShowsItWithAnEmptyField) {
  open();
  choose("settings-interval-custom");
  setSeconds("45");
  press("settings-close");
  ASSERT_TRUE(closed());

  open();
  EXPECT_TRUE(selected("settings-interval-custom"));
  for (const char* fixed :
       {"disabled", "fast10s", "default30s", "medium60s", "slow120s", "verySlow300s"}) {
    EXPECT_FALSE(selected(std::string("settings-interval-") + fixed)) << fixed;
  }
  EXPECT_EQ(secondsField().get_text(), "");
  // The subtitle shows while the radio was not chosen in this dialog.
  EXPECT_EQ(subtitleOf("settings-interval-custom"), "Specify a custom interval (5-600s)");
}

TEST_F(AutoRefreshSectionTest, AFixedIntervalAfterACustomOneHidesTheSecondsRow) {
  // The interval starts as a stored custom 45, so the seconds row is already visible when the
  // dialog opens.
  fromCode(container().notifier(state::autoRefreshIntervalProvider).setCustomInterval(45));
  open();
  ASSERT_NE(byName("settings-custom-seconds"), nullptr);
  choose("settings-interval-medium60s");
  EXPECT_EQ(byName("settings-custom-seconds"), nullptr);
  EXPECT_TRUE(selected("settings-interval-medium60s"));
  EXPECT_FALSE(selected("settings-interval-custom"));
  // Choosing a fixed interval replaces the custom value in the store with 60.
  EXPECT_EQ(storedInt(keys::kAutoRefreshInterval), 60);
}

// Choosing custom stores nothing, so default30s is still the stored interval; choosing it again
// must still hide the seconds row even though the store does not change.
TEST_F(AutoRefreshSectionTest, ChoosingTheStoredIntervalAgainHidesTheSecondsRow) {
  open();
  choose("settings-interval-custom");
  choose("settings-interval-default30s");
  EXPECT_EQ(byName("settings-custom-seconds"), nullptr);
  EXPECT_TRUE(selected("settings-interval-default30s"));
}

// Switching auto-refresh off and on from code hides and reshows the intervals; the same entry
// object must come back with its typed text.
TEST_F(AutoRefreshSectionTest, TypedSecondsSurviveRebuildsWhileTheDialogIsOpen) {
  open();
  choose("settings-interval-custom");
  Gtk::Entry* field = &secondsField();
  field->set_text("12");
  fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(false));
  fromCode(container().notifier(state::autoRefreshEnabledProvider).setEnabled(true));
  ASSERT_NE(byName("settings-custom-seconds"), nullptr);
  EXPECT_EQ(&secondsField(), field);
  EXPECT_EQ(secondsField().get_text(), "12");
}

TEST_F(AutoRefreshSectionTest, SpanishTexts) {
  // Spanish is set before opening, so the dialog is built in Spanish from the start.
  useSpanish(true);
  open();
  choose("settings-interval-custom");
  EXPECT_NE(byText("Habilitar actualización automática"), nullptr);
  EXPECT_NE(byText("Intervalo de actualización"), nullptr);
  EXPECT_EQ(subtitleOf("settings-interval-fast10s"), "Actualizar cada 10 segundos");
  EXPECT_NE(byText("Mín.: 5, Máx.: 600"), nullptr);
  setSeconds("20");
  EXPECT_EQ(snackbar(), "Intervalo de actualización establecido en 20 segundos");
  // An empty value brings the Spanish invalid-number message under the field.
  setSeconds("");
  Gtk::Widget* problem = byName("settings-custom-seconds-problem");
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(ui::textOf(*problem), "Introduzca un número válido");
}

}  // namespace
}  // namespace torvane::app::features::settings
