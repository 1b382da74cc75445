// Auto-refresh: while on, reloads the selected project's instance list every 30 s and announces
// every status that changed since the previous reload. Off at every start.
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
#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/ref.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app {

struct AutoRefreshState {
  bool enabled = false;
  std::chrono::seconds interval{30};
  // Instance name to the status seen at the last reload.
  std::map<std::string, std::string> lastKnownStates;

  // What is not given is kept; the interval is always 30 s.
  AutoRefreshState copyWith(
      std::optional<bool> enabled,
      std::optional<std::map<std::string, std::string>> lastKnownStates = std::nullopt) const;

  bool operator==(const AutoRefreshState&) const = default;
};

// What auto-refresh reads from the rest of the application, so that tests can give their own.
struct AutoRefreshDependencies {
  std::function<NotificationService&()> notifications;
  // The single selected project, if any.
  std::function<std::optional<std::string>(state::Ref&)> selectedProject;
  // Marks that project's instance list for recomputation.
  std::function<void(state::Ref&)> invalidateInstances;
  // The (recomputed) instance list.
  std::function<async::Future<std::vector<GcpInstance>>(state::Ref&)> instances;
};

class AutoRefreshNotifier : public state::Notifier<AutoRefreshState>,
                            public std::enable_shared_from_this<AutoRefreshNotifier> {
 public:
  static constexpr std::chrono::seconds kInterval{30};
  // Lets the recomputation of the instance list start before it is read.
  static constexpr std::chrono::milliseconds kSettleDelay{500};

  explicit AutoRefreshNotifier(AutoRefreshDependencies dependencies);

  AutoRefreshState build() override;
  void toggle();
  void enable();
  void disable();

 private:
  void startRefreshTimer();
  void stopRefreshTimer();
  async::Future<void> refreshInstances();

  AutoRefreshDependencies dependencies_;
  async::Clock* clock_ = nullptr;
  async::Timer refreshTimer_;
  std::uint64_t generation_ = 0;
};

AutoRefreshDependencies processAutoRefreshDependencies();

extern state::NotifierProvider<AutoRefreshNotifier> autoRefreshProvider;

}  // namespace torvane::app
