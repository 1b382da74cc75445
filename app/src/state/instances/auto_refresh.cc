/*
 * Runs a repeating timer that reloads the shown projects and reports status changes. build reads
 * the stored switch and interval, follows their later changes and starts the timer when on.
 * toggle, enable and disable change the state at once through apply and then write the switch;
 * apply ignores the store's echo of a value already held. Each tick reloads, turns itself off when
 * every shown project refused permission, and compares each instance's status with the previous
 * reload to send notifications. A generation counter, raised on rebuild and dispose, discards
 * reloads that finish after their holder was replaced.
 */
#include "app/src/state/instances/auto_refresh.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

// Judged from the printed text only: either marker anywhere in it counts.
bool isPermissionFailure(const std::string& printed) {
  return printed.find("PERMISSION_DENIED") != std::string::npos ||
         printed.find("403") != std::string::npos;
}

// Gives "a, b, c"; empty for no ids.
std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
  return text;
}

}  // namespace

AutoRefreshState AutoRefreshState::copyWith(
    std::optional<bool> nextEnabled, std::optional<std::map<std::string, std::string>> nextStates,
    std::optional<std::chrono::seconds> nextInterval) const {
  AutoRefreshState next;
  next.enabled = nextEnabled.value_or(enabled);
  next.interval = nextInterval.value_or(interval);
  next.lastKnownStates = nextStates ? std::move(*nextStates) : lastKnownStates;
  return next;
}

AutoRefreshNotifier::AutoRefreshNotifier(AutoRefreshDependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

AutoRefreshState AutoRefreshNotifier::build() {
  // Raising the generation first makes a reload still running from the previous build drop its
  // result; the old timer is dropped too.
  ++generation_;
  refreshTimer_.reset();
  torvane::state::Ref& currentRef = ref();
  clock_ = &currentRef.clock();
  std::weak_ptr<AutoRefreshNotifier> weak = weak_from_this();
  // The callbacks hold a weak pointer so they do not keep the notifier alive; dispose stops the
  // timer and raises the generation so a pending reload changes nothing.
  currentRef.onDispose([weak] {
    if (auto self = weak.lock()) {
      self->stopRefreshTimer();
      ++self->generation_;
    }
  });
  const bool stored = dependencies_.followStoredSwitch(currentRef, [weak](bool on) {
    if (auto self = weak.lock()) self->apply(on);
  });
  const std::chrono::seconds interval =
      dependencies_.followStoredInterval(currentRef, [weak](std::chrono::seconds next) {
        if (auto self = weak.lock()) self->applyInterval(next);
      });
  // No known statuses at first, so the first reload records statuses and announces none.
  const AutoRefreshState built = AutoRefreshState{}.copyWith(stored, std::nullopt, interval);
  // The timer starts here and not through apply, since the built state is returned, not set.
  if (stored) startRefreshTimer(interval);
  return built;
}

void AutoRefreshNotifier::toggle() {
  if (state().enabled) {
    disable();
  } else {
    enable();
  }
}

void AutoRefreshNotifier::enable() {
  // State and timer change at once; the stored switch then echoes true, which apply ignores.
  apply(true);
  store(true);
}

void AutoRefreshNotifier::disable() {
  apply(false);
  store(false);
}

void AutoRefreshNotifier::apply(bool on) {
  // The store echoes every change made here: a value already followed changes nothing.
  if (on == state().enabled) return;
  setState(state().copyWith(on));
  if (on) {
    startRefreshTimer(state().interval);
    sys::debugLog("🔄 Auto-refresh enabled (" + std::to_string(state().interval.count()) +
                  "s interval)");
  } else {
    stopRefreshTimer();
    sys::debugLog("⏸️  Auto-refresh disabled");
  }
}

void AutoRefreshNotifier::applyInterval(std::chrono::seconds interval) {
  if (interval == state().interval) return;
  setState(state().copyWith(std::nullopt, std::nullopt, interval));
  if (state().enabled) startRefreshTimer(interval);
}

void AutoRefreshNotifier::store(bool on) {
  try {
    // The write runs in the background; a throw while starting it is logged and does not reach the
    // caller.
    async::spawn(dependencies_.storeSwitch(ref(), on), "auto-refresh setting");
  } catch (...) {
    async::logUnhandledError("auto-refresh setting", std::current_exception());
  }
}

void AutoRefreshNotifier::startRefreshTimer(std::chrono::seconds interval) {
  stopRefreshTimer();
  // The settings' "disabled" interval: no reloads while it is chosen.
  if (interval <= std::chrono::seconds::zero()) return;
  std::weak_ptr<AutoRefreshNotifier> weak = weak_from_this();
  // The timer repeats, each tick spawning one reload; the weak pointer lets a disposed notifier
  // skip the tick.
  refreshTimer_ = clock_->startTimer(
      interval,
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
  // Taken before the await, to tell afterwards whether the holder was rebuilt.
  const std::uint64_t generation = generation_;
  const std::vector<std::string> shown = dependencies_.shownProjects(ref()).selectedProjectIds;
  // With no project shown nothing is reloaded and the known statuses stay as they were.
  if (shown.empty()) co_return;
  sys::debugLog("🔄 Auto-refresh: Refreshing instances for projects " + joined(shown));
  // Copied before the await, since the state can change while the reload runs.
  const std::map<std::string, std::string> previous = state().lastKnownStates;

  co_await dependencies_.reloadShownProjects(ref());
  // A holder rebuilt meanwhile starts from nothing; this reload is not part of it.
  if (generation != generation_) co_return;
  const MultiProjectState projects = dependencies_.shownProjects(ref());

  const std::vector<std::string> failed = projects.projectsWithError();
  for (const std::string& id : failed) {
    sys::debugLog("Error refreshing instances: " + *projects.projectStates.find(id)->error);
  }
  // One project the account may not list is no reason to stop watching the others.
  const bool allRefused = !failed.empty() && failed.size() == projects.selectedProjectIds.size() &&
                          std::all_of(failed.begin(), failed.end(), [&](const std::string& id) {
                            return isPermissionFailure(*projects.projectStates.find(id)->error);
                          });
  if (allRefused) {
    sys::debugLog(
        "⚠️ Permission denied during auto-refresh. Disabling auto-refresh to prevent API "
        "spam.");
    // disable also writes the switch off, so the settings show it off as well.
    disable();
  }

  // Rebuilt from the new lists, so instances no longer listed drop out and new ones are recorded
  // without a notification.
  std::map<std::string, std::string> current;
  for (const ProjectAwareInstance& shownInstance : projects.allInstances()) {
    const GcpInstance& instance = shownInstance.instance;
    const std::string key = shownInstance.uniqueKey();
    current[key] = instance.status;
    const auto seen = previous.find(key);
    // Example: an instance seen RUNNING and now TERMINATED gives one notification naming the new
    // and the old status; an unchanged one gives none.
    if (seen == previous.end() || seen->second == instance.status) continue;
    sys::debugLog("🔔 State change detected: " + instance.name + " " + seen->second + " → " +
                  instance.status);
    try {
      async::spawn(
          dependencies_.notifications().notifyVmStateChange(
              instance.name, instance.status, seen->second, shownInstance.projectId, instance.zone),
          "state change notification");
    } catch (...) {
      async::logUnhandledError("state change notification", std::current_exception());
    }
  }
  // The statuses are recorded even when auto-refresh was just turned off.
  setState(state().copyWith(std::nullopt, std::move(current)));
}

torvane::state::NotifierProvider<AutoRefreshNotifier> autoRefreshProvider(
    "autoRefreshProvider",
    [] { return std::make_shared<AutoRefreshNotifier>(processAutoRefreshDependencies()); });

}  // namespace torvane::app::state
