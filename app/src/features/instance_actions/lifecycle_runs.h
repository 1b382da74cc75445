// What the lifecycle actions run. In the grid each is awaited and says how it ended; in the menu it
// is started, its success told by the lifecycle notification. A failure is told alike from both.
#pragma once

#include <utility>

#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/state/tunnels/connections_notifier.h"

namespace torvane::app::features::instance_actions::action_runs {

using LifecycleOperation =
    async::Future<void> (state::ConnectionsNotifier::*)(state::InstanceRef vm);

// One lifecycle operation's texts (English message ids) and its steps; each stands beside its
// row in the action table.
struct Lifecycle {
  // A confirmation first when it has a title.
  const char* confirmTitle = nullptr;
  const char* confirmMessage = nullptr;
  const char* confirmLabel = nullptr;
  bool destructive = false;
  bool disconnectFirst = false;
  // The menu's snackbar, and the grid's three.
  const char* menuProgress;
  const char* progress;
  const char* success;
  const char* failure;
  LifecycleOperation operation;
};

async::Future<void> runInOverview(const Lifecycle& lifecycle, InstanceActionRequest request);
async::Future<void> runFromMenu(const Lifecycle& lifecycle, InstanceActionRequest request);

template <const Lifecycle& operation>
async::Future<void> lifecycle(InstanceActionRequest request) {
  return runInOverview(operation, std::move(request));
}

template <const Lifecycle& operation>
async::Future<void> lifecycleFromMenu(InstanceActionRequest request) {
  return runFromMenu(operation, std::move(request));
}

}  // namespace torvane::app::features::instance_actions::action_runs
