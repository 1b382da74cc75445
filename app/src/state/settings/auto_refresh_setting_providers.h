// The stored auto-refresh switch and period: "auto_refresh_enabled" and "auto_refresh_interval".
#pragma once

#include <chrono>
#include <cstdint>

#include "app/src/state/settings/refresh_interval.h"
#include "app/src/state/settings/stored_setting_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// Off by default: the title bar's auto-refresh follows it, and it lists every shown project each
// time, so it runs only once the user asks for it.
class AutoRefreshEnabledNotifier : public StoredSettingNotifier<bool> {
 public:
  async::Future<void> setEnabled(bool enabled);

 protected:
  bool defaultValue() const override { return false; }
  std::optional<bool> readStored(const services::Preferences& preferences) const override;
};

// 30 s by default. A custom number lives only in the store; it loads back as the named value
// with those seconds, or as custom.
class AutoRefreshIntervalNotifier : public StoredSettingNotifier<RefreshInterval> {
 public:
  static constexpr std::int64_t kMinCustomSeconds = 5;
  static constexpr std::int64_t kMaxCustomSeconds = 600;

  async::Future<void> setInterval(RefreshInterval interval);
  // Fails with an ArgumentError outside 5..600 s, changing nothing.
  async::Future<void> setCustomInterval(std::int64_t seconds);
  // How long auto-refresh waits between reloads: the chosen value's seconds, or the custom
  // number (none for "disabled").
  std::chrono::seconds period() const;

 protected:
  RefreshInterval defaultValue() const override { return RefreshInterval::default30s; }
  std::optional<RefreshInterval> readStored(
      const services::Preferences& preferences) const override;

 private:
  // The custom number as last stored or read.
  mutable std::int64_t customSeconds_ = 30;
};

extern torvane::state::NotifierProvider<AutoRefreshEnabledNotifier> autoRefreshEnabledProvider;
extern torvane::state::NotifierProvider<AutoRefreshIntervalNotifier> autoRefreshIntervalProvider;

}  // namespace torvane::app::state
