// The seven setting holders: their defaults, how stored texts load, what they store, the custom
// interval range, and failed writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/settings/auto_refresh_setting_providers.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "app/src/state/settings/locale_provider.h"
#include "app/src/state/settings/notifications_enabled_provider.h"
#include "app/src/state/settings/theme_mode_provider.h"
#include "platform/async/failure.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace keys = plugins::preference_keys;
namespace {

// The first read starts the holder's background load, settle() lets it end, and the second read
// returns the loaded value.
class SettingsTest : public testing::StateFixture {
 protected:
  // Reads the holder and lets its background load end.
  template <class P>
  typename P::Value loaded(const P& provider) {
    container().read(provider);
    settle();
    return container().read(provider);
  }
};

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
  // With an empty store each holder gives its default; no locale means none is chosen.
  EXPECT_EQ(loaded(themeModeProvider), AppThemeMode::system);
  EXPECT_EQ(loaded(localeProvider), std::nullopt);
  EXPECT_TRUE(loaded(notificationsEnabledProvider));
  EXPECT_EQ(loaded(rdpClientProvider), RdpClientType::remmina);
  EXPECT_EQ(loaded(vncClientProvider), VncClientType::remmina);
  EXPECT_FALSE(loaded(autoRefreshEnabledProvider));
  EXPECT_EQ(loaded(autoRefreshIntervalProvider), RefreshInterval::default30s);
}

TEST_F(SettingsTest, StoredTextsLoadExactlyOrFallBack) {
  // The stored texts must match exactly: "Dark" and "FreeRDP" do not, so they fall back to
  // defaults, while "tigervnc" loads.
  store_.put(keys::kThemeMode, std::string("Dark"));
  store_.put(keys::kAppLocale, std::string("es"));
  store_.put(keys::kRdpClient, std::string("FreeRDP"));
  store_.put(keys::kVncClient, std::string("tigervnc"));
  store_.put(keys::kNotificationsEnabled, false);
  // 7 seconds is no named interval, so it loads as custom.
  store_.put(keys::kAutoRefreshInterval, std::int64_t{7});
  restart();
  EXPECT_EQ(loaded(themeModeProvider), AppThemeMode::system);
  EXPECT_EQ(loaded(localeProvider), "es");
  EXPECT_EQ(loaded(rdpClientProvider), RdpClientType::remmina);
  EXPECT_EQ(loaded(vncClientProvider), VncClientType::tigerVnc);
  EXPECT_FALSE(loaded(notificationsEnabledProvider));
  EXPECT_EQ(loaded(autoRefreshIntervalProvider), RefreshInterval::custom);
}

// Read at once after start, as the screens and holders that use them do (a launch from the
// menu, the theme and language at start): never the default while the store holds another value.
TEST_F(SettingsTest, EverySettingReadsAsStoredFromTheFirstReadAfterStart) {
  store_.put(keys::kThemeMode, std::string("dark"));
  store_.put(keys::kAppLocale, std::string("es"));
  store_.put(keys::kNotificationsEnabled, false);
  store_.put(keys::kRdpClient, std::string("freerdp"));
  store_.put(keys::kVncClient, std::string("tigervnc"));
  store_.put(keys::kAutoRefreshEnabled, true);
  store_.put(keys::kAutoRefreshInterval, std::int64_t{300});
  // Each case pairs a setting with a check that reads its holder in the given container.
  const struct {
    const char* setting;
    std::function<bool(torvane::state::ProviderContainer&)> readsAsStored;
  } cases[] = {
      {"theme",
       [](auto& c) {
         return c.read(themeModeProvider) == AppThemeMode::dark;
       }},
      {"language",
       [](auto& c) {
         return c.read(localeProvider) == "es";
       }},
      {"notifications",
       [](auto& c) {
         return !c.read(notificationsEnabledProvider);
       }},
      {"RDP client",
       [](auto& c) {
         return c.read(rdpClientProvider) == RdpClientType::freeRdp;
       }},
      {"VNC client",
       [](auto& c) {
         return c.read(vncClientProvider) == VncClientType::tigerVnc;
       }},
      {"auto-refresh",
       [](auto& c) {
         return c.read(autoRefreshEnabledProvider);
       }},
      {"refresh interval",
       [](auto& c) {
         return c.read(autoRefreshIntervalProvider) == RefreshInterval::verySlow300s;
       }},
  };
  // Each case gets a fresh container and reads without settle(), so the stored value must be there
  // on the very first read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    restart();
    EXPECT_TRUE(c.readsAsStored(container()));
  }
}

TEST_F(SettingsTest, ALocaleOfSystemLoadsAsNone) {
  // The text "system" loads as no locale, the same value setLocale(std::nullopt) stores below.
  store_.put(keys::kAppLocale, std::string("system"));
  restart();
  EXPECT_EQ(loaded(localeProvider), std::nullopt);
}

TEST_F(SettingsTest, AValueOfTheWrongKindKeepsTheDefault) {
  // A number stored where the theme text belongs leaves the default.
  store_.put(keys::kThemeMode, std::int64_t{1});
  restart();
  EXPECT_EQ(loaded(themeModeProvider), AppThemeMode::system);
}

TEST_F(SettingsTest, SettersStoreTheirTextsAndSurviveARestart) {
  loaded(themeModeProvider);
  // Each setter's future is awaited before the store is checked.
  await(container().notifier(themeModeProvider).setTheme(AppThemeMode::dark));
  await(container().notifier(rdpClientProvider).setClient(RdpClientType::gnomeConnections));
  await(container().notifier(vncClientProvider).setClient(VncClientType::vinagre));
  await(container().notifier(localeProvider).setLocale(std::nullopt));
  await(container().notifier(autoRefreshEnabledProvider).setEnabled(true));
  await(container().notifier(autoRefreshIntervalProvider).setInterval(RefreshInterval::disabled));
  EXPECT_EQ(store_.stored(keys::kThemeMode), services::Preferences::Value(std::string("dark")));
  EXPECT_EQ(store_.stored(keys::kRdpClient),
            services::Preferences::Value(std::string("gnome_connections")));
  EXPECT_EQ(store_.stored(keys::kVncClient), services::Preferences::Value(std::string("vinagre")));
  // No locale is stored as "system" and the disabled interval as 0 seconds.
  EXPECT_EQ(store_.stored(keys::kAppLocale), services::Preferences::Value(std::string("system")));
  EXPECT_EQ(store_.stored(keys::kAutoRefreshEnabled), services::Preferences::Value(true));
  EXPECT_EQ(store_.stored(keys::kAutoRefreshInterval),
            services::Preferences::Value(std::int64_t{0}));

  // After restart() the stored texts load back as the values that were set.
  restart();
  EXPECT_EQ(loaded(themeModeProvider), AppThemeMode::dark);
  EXPECT_EQ(loaded(rdpClientProvider), RdpClientType::gnomeConnections);
  EXPECT_TRUE(loaded(autoRefreshEnabledProvider));
  EXPECT_EQ(loaded(autoRefreshIntervalProvider), RefreshInterval::disabled);
}

TEST_F(SettingsTest, ACustomIntervalOutsideFiveToSixHundredSecondsChangesNothing) {
  auto& interval = container().notifier(autoRefreshIntervalProvider);
  // 4 and 601 fall just outside 5 to 600; each call's future holds the invalid-argument error.
  for (std::int64_t seconds : {4, 601}) {
    auto refused = torvane::testing::awaitFuture(interval.setCustomInterval(seconds));
    ASSERT_TRUE(refused.hasError());
    EXPECT_EQ(async::printedForm(refused.error()),
              "Invalid argument(s): Custom interval must be between 5 and 600 seconds");
  }
  // The refused calls leave both the value and the store unchanged.
  EXPECT_EQ(container().read(autoRefreshIntervalProvider), RefreshInterval::default30s);
  EXPECT_FALSE(store_.holds(keys::kAutoRefreshInterval));
  // Both ends of the range are accepted, and the interval reads as custom.
  await(interval.setCustomInterval(5));
  await(interval.setCustomInterval(600));
  EXPECT_EQ(container().read(autoRefreshIntervalProvider), RefreshInterval::custom);
}

TEST_F(SettingsTest, ACustomIntervalComesBackAsTheNamedValueWithItsSeconds) {
  loaded(autoRefreshIntervalProvider);
  // Right after the set, 60 seconds reads as custom; after restart() the stored 60 maps to the
  // named medium60s.
  await(container().notifier(autoRefreshIntervalProvider).setCustomInterval(60));
  EXPECT_EQ(container().read(autoRefreshIntervalProvider), RefreshInterval::custom);
  restart();
  EXPECT_EQ(loaded(autoRefreshIntervalProvider), RefreshInterval::medium60s);
}

TEST_F(SettingsTest, SwitchingNotificationsOffSwitchesTheServiceAtOnce) {
  loaded(notificationsEnabledProvider);
  await(container().notifier(notificationsEnabledProvider).setEnabled(false));
  EXPECT_FALSE(container().read(notificationsEnabledProvider));
  // Turning the setting off turns the notification service off in the same step.
  EXPECT_FALSE(notifications().isEnabled());
  EXPECT_EQ(store_.stored(keys::kNotificationsEnabled), services::Preferences::Value(false));
}

TEST_F(SettingsTest, AFailedWriteIsReportedToTheCallerAndTheValueGoesBackToTheStoredOne) {
  store_.put(keys::kThemeMode, std::string("dark"));
  store_.put(keys::kRdpClient, std::string("krdc"));
  restart();
  loaded(themeModeProvider);
  loaded(rdpClientProvider);
  loaded(notificationsEnabledProvider);
  // From here every store write fails.
  store_.failWrites(true);
  auto setting = container().notifier(themeModeProvider).setTheme(AppThemeMode::light);
  // The new value shows at once, before the write is known to fail.
  EXPECT_EQ(container().read(themeModeProvider), AppThemeMode::light) << "at once";
  EXPECT_TRUE(torvane::testing::awaitFuture(setting).hasError());
  // Once the write fails the value goes back to the stored "dark", and the store still holds it.
  EXPECT_EQ(container().read(themeModeProvider), AppThemeMode::dark);
  EXPECT_EQ(store_.stored(keys::kThemeMode), services::Preferences::Value(std::string("dark")));

  EXPECT_TRUE(torvane::testing::awaitFuture(
                  container().notifier(rdpClientProvider).setClient(RdpClientType::freeRdp))
                  .hasError());
  // The RDP client goes back to the stored krdc.
  EXPECT_EQ(container().read(rdpClientProvider), RdpClientType::krdc);

  EXPECT_TRUE(torvane::testing::awaitFuture(
                  container().notifier(notificationsEnabledProvider).setEnabled(false))
                  .hasError());
  // The notification setting and the service's own switch both return to on.
  EXPECT_TRUE(container().read(notificationsEnabledProvider));
  EXPECT_TRUE(notifications().isEnabled()) << "the service's own switch too";
}

TEST_F(SettingsTest, AChangeMadeBeforeTheLoadEndsIsNotUndoneByIt) {
  store_.put(keys::kThemeMode, std::string("light"));
  restart();
  // The read starts the load of "light"; the set happens before settle() lets that load end.
  container().read(themeModeProvider);
  await(container().notifier(themeModeProvider).setTheme(AppThemeMode::dark));
  settle();
  // The load ending later does not replace the value set meanwhile.
  EXPECT_EQ(container().read(themeModeProvider), AppThemeMode::dark);
}

TEST(RefreshIntervalTest, SecondsMapToTheFirstMatchingValueOrCustom) {
  // 0 seconds is disabled and 300 is verySlow300s; -1 and 45 match no named value and give custom.
  EXPECT_EQ(refreshIntervalFromSeconds(0), RefreshInterval::disabled);
  EXPECT_EQ(refreshIntervalFromSeconds(300), RefreshInterval::verySlow300s);
  EXPECT_EQ(refreshIntervalFromSeconds(-1), RefreshInterval::custom);
  EXPECT_EQ(refreshIntervalFromSeconds(45), RefreshInterval::custom);
  // toString prints the type name, a dot, and the value name.
  EXPECT_EQ(toString(RefreshInterval::medium60s), "RefreshInterval.medium60s");
  EXPECT_EQ(toString(AppThemeMode::dark), "AppThemeMode.dark");
}

}  // namespace
}  // namespace torvane::app::state
