/*
 * Binds the auto-refresh switch and period to their preference keys through StoredSettingNotifier.
 * Each setter changes the state and writes through change, and each readStored maps the stored
 * value back. The interval keeps a custom number beside its enum state. That number is filled by
 * setCustomInterval, or by reading a stored number that matches no named period, and period() uses
 * it only when the state is custom.
 */
#include "app/src/state/settings/auto_refresh_setting_providers.h"

#include "app/src/plugins/preference_store/preference_keys.h"
#include "platform/async/failure.h"

namespace torvane::app::state {

namespace {

// Used when no interval is stored; it maps to default30s.
constexpr std::int64_t kDefaultSeconds = 30;

}  // namespace

torvane::state::NotifierProvider<AutoRefreshEnabledNotifier> autoRefreshEnabledProvider(
    "autoRefreshEnabledProvider");
torvane::state::NotifierProvider<AutoRefreshIntervalNotifier> autoRefreshIntervalProvider(
    "autoRefreshIntervalProvider");

async::Future<void> AutoRefreshEnabledNotifier::setEnabled(bool enabled) {
  return change(enabled, [enabled](services::Preferences& preferences) {
    return preferences.setBool(plugins::preference_keys::kAutoRefreshEnabled, enabled);
  });
}

std::optional<bool> AutoRefreshEnabledNotifier::readStored(
    const services::Preferences& preferences) const {
  // A missing key gives false, so this readStored never returns none.
  return preferences.getBool(plugins::preference_keys::kAutoRefreshEnabled).value_or(false);
}

async::Future<void> AutoRefreshIntervalNotifier::setInterval(RefreshInterval interval) {
  // Named values store their seconds: for example, disabled stores 0 and medium60s stores 60.
  const std::int64_t stored = seconds(interval);
  return change(interval, [stored](services::Preferences& preferences) {
    return preferences.setInt(plugins::preference_keys::kAutoRefreshInterval, stored);
  });
}

async::Future<void> AutoRefreshIntervalNotifier::setCustomInterval(std::int64_t seconds) {
  // Checked before anything changes, so a rejected number leaves both the state and customSeconds_
  // as they were.
  if (seconds < kMinCustomSeconds || seconds > kMaxCustomSeconds) {
    return async::Future<void>::failed(std::make_exception_ptr(
        async::ArgumentError("Custom interval must be between 5 and 600 seconds")));
  }
  // Set before change so that period() already sees the new number when the state turns custom.
  customSeconds_ = seconds;
  return change(RefreshInterval::custom, [seconds](services::Preferences& preferences) {
    return preferences.setInt(plugins::preference_keys::kAutoRefreshInterval, seconds);
  });
}

std::optional<RefreshInterval> AutoRefreshIntervalNotifier::readStored(
    const services::Preferences& preferences) const {
  const std::int64_t stored =
      preferences.getInt(plugins::preference_keys::kAutoRefreshInterval).value_or(kDefaultSeconds);
  const RefreshInterval interval = refreshIntervalFromSeconds(stored);
  // Example: a stored 45 matches no entry, so the state becomes custom with 45 s. A stored 60
  // gives medium60s, and customSeconds_ stays as it was.
  if (interval == RefreshInterval::custom) customSeconds_ = stored;
  return interval;
}

std::chrono::seconds AutoRefreshIntervalNotifier::period() const {
  const RefreshInterval interval = state();
  // For disabled this gives 0 s.
  return std::chrono::seconds(interval == RefreshInterval::custom ? customSeconds_
                                                                  : seconds(interval));
}

}  // namespace torvane::app::state
