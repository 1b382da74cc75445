#include "app/src/state/instances/auto_refresh.h"

#include <exception>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"

namespace torvane::app {

AutoRefreshState AutoRefreshState::copyWith(
    std::optional<bool> nextEnabled,
    std::optional<std::map<std::string, std::string>> nextStates) const {
  AutoRefreshState next;
  next.enabled = nextEnabled.value_or(enabled);
  next.lastKnownStates = nextStates ? std::move(*nextStates) : lastKnownStates;
  return next;
}

AutoRefreshNotifier::AutoRefreshNotifier(AutoRefreshDependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

AutoRefreshState AutoRefreshNotifier::build() {
  ++generation_;
  refreshTimer_.reset();
  state::Ref& currentRef = ref();
  clock_ = &currentRef.clock();
  std::weak_ptr<AutoRefreshNotifier> weak = weak_from_this();
  currentRef.onDispose([weak] {
    if (auto self = weak.lock()) {
      self->stopRefreshTimer();
      ++self->generation_;
    }
  });
  return AutoRefreshState{};
}

void AutoRefreshNotifier::toggle() {
  if (state().enabled) {
    disable();
  } else {
    enable();
  }
}

void AutoRefreshNotifier::enable() {
  setState(state().copyWith(true));
  startRefreshTimer();
  sys::debugLog("🔄 Auto-refresh enabled (30s interval)");
}

void AutoRefreshNotifier::disable() {
  setState(state().copyWith(false));
  stopRefreshTimer();
  sys::debugLog("⏸️  Auto-refresh disabled");
}

void AutoRefreshNotifier::startRefreshTimer() {
  stopRefreshTimer();
  std::weak_ptr<AutoRefreshNotifier> weak = weak_from_this();
  refreshTimer_ = clock_->startTimer(
      kInterval,
      [weak] {
        if (auto self = weak.lock()) async::spawn(self->refreshInstances(), "auto-refresh");
      },
      true);
}

void AutoRefreshNotifier::stopRefreshTimer() {
  refreshTimer_.reset();
}

async::Future<void> AutoRefreshNotifier::refreshInstances() {
  const auto self = shared_from_this();
  const std::uint64_t generation = generation_;
  const std::optional<std::string> project = dependencies_.selectedProject(ref());
  if (!project) co_return;
  sys::debugLog("🔄 Auto-refresh: Refreshing instances for project " + *project);
  const std::map<std::string, std::string> previous = state().lastKnownStates;

  dependencies_.invalidateInstances(ref());
  co_await async::delay(*clock_, kSettleDelay);
  if (generation != generation_) co_return;

  std::vector<GcpInstance> instances;
  std::exception_ptr failure;
  try {
    instances = co_await dependencies_.instances(ref());
  } catch (...) {
    failure = std::current_exception();
  }
  // A holder rebuilt meanwhile starts from nothing; this reload is not part of it.
  if (generation != generation_) co_return;
  if (failure) {
    const std::string printed = async::printedForm(failure);
    if (printed.find("PERMISSION_DENIED") != std::string::npos ||
        printed.find("403") != std::string::npos) {
      sys::debugLog(
          "⚠️ Permission denied during auto-refresh. Disabling auto-refresh to prevent API "
          "spam.");
      disable();
    } else {
      sys::debugLog("Error refreshing instances: " + printed);
    }
  }

  std::map<std::string, std::string> current;
  for (const GcpInstance& instance : instances) current[instance.name] = instance.status;
  for (const GcpInstance& instance : instances) {
    const auto seen = previous.find(instance.name);
    if (seen == previous.end() || seen->second == instance.status) continue;
    sys::debugLog("🔔 State change detected: " + instance.name + " " + seen->second + " → " +
                  instance.status);
    try {
      async::spawn(dependencies_.notifications().notifyVmStateChange(
                       instance.name, instance.status, seen->second, *project, instance.zone),
                   "state change notification");
    } catch (...) {
      async::logUnhandledError("state change notification", std::current_exception());
    }
  }
  setState(state().copyWith(std::nullopt, std::move(current)));
}

state::NotifierProvider<AutoRefreshNotifier> autoRefreshProvider("autoRefreshProvider", [] {
  return std::make_shared<AutoRefreshNotifier>(processAutoRefreshDependencies());
});

}  // namespace torvane::app
