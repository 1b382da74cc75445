// Auto-refresh: while on, lists every project the resource tree shows again every stored
// interval (30 s unless the settings chose another), the tree keeping its rows meanwhile, and
// announces every status that changed since the previous reload. It is on exactly while the
// settings' stored switch is: the title bar's toggle and the settings dialog's switch turn the
// same setting, and it starts as stored (off when nothing is).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/services/notification_service.h"
#include "app/src/state/projects/multi_project_state.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/ref.h"

namespace torvane::app::state {

struct AutoRefreshState {
  bool enabled = false;
  std::chrono::seconds interval{30};
  // Instance key (project, zone and name) to the status seen at the last reload.
  std::map<std::string, std::string> lastKnownStates;

  // What is not given is kept.
  AutoRefreshState copyWith(
      std::optional<bool> enabled,
      std::optional<std::map<std::string, std::string>> lastKnownStates = std::nullopt,
      std::optional<std::chrono::seconds> interval = std::nullopt) const;

  bool operator==(const AutoRefreshState&) const = default;
};

// What auto-refresh reads from the rest of the application, so that tests can give their own.
struct AutoRefreshDependencies {
  std::function<services::NotificationService&()> notifications;
  // The stored switch's value now; `changed` hears every later value, for as long as the holder's
  // computation lasts.
  std::function<bool(torvane::state::Ref&, std::function<void(bool)> changed)> followStoredSwitch;
  // The stored interval now (zero: none); `changed` hears every later one, as the switch's.
  std::function<std::chrono::seconds(torvane::state::Ref&,
                                     std::function<void(std::chrono::seconds)> changed)>
      followStoredInterval;
  // Stores the switch; fails when the store does.
  std::function<async::Future<void>(torvane::state::Ref&, bool on)> storeSwitch;
  // Lists the projects the tree shows again, keeping what it shows until each new list arrives.
  std::function<async::Future<void>(torvane::state::Ref&)> reloadShownProjects;
  // The projects the tree shows, with their lists.
  std::function<MultiProjectState(torvane::state::Ref&)> shownProjects;
};

class AutoRefreshNotifier : public torvane::state::Notifier<AutoRefreshState>,
                            public std::enable_shared_from_this<AutoRefreshNotifier> {
 public:
  explicit AutoRefreshNotifier(AutoRefreshDependencies dependencies);

  // As stored, no known statuses; the timer runs when on.
  AutoRefreshState build() override;
  // Each changes the stored switch too.
  void toggle();
  void enable();
  void disable();

 private:
  // Follows a value of the switch, stored or about to be.
  void apply(bool on);
  // Follows a new stored interval: the next reload comes that long after it.
  void applyInterval(std::chrono::seconds interval);
  void store(bool on);
  void startRefreshTimer(std::chrono::seconds interval);
  void stopRefreshTimer();
  async::Future<void> refreshInstances();

  AutoRefreshDependencies dependencies_;
  async::Clock* clock_ = nullptr;
  async::Timer refreshTimer_;
  std::uint64_t generation_ = 0;
};

AutoRefreshDependencies processAutoRefreshDependencies();

extern torvane::state::NotifierProvider<AutoRefreshNotifier> autoRefreshProvider;

}  // namespace torvane::app::state
