// What the lifecycle actions run. In the grid each is awaited and says how it ended; in the menu it
// is started and its end reaches the user through the lifecycle notification.
#pragma once

#include "app/src/features/instance_actions/instance_action.h"

namespace torvane::app::action_runs {

async::Future<void> start(InstanceActionRequest request);
async::Future<void> stop(InstanceActionRequest request);
async::Future<void> reset(InstanceActionRequest request);
async::Future<void> suspend(InstanceActionRequest request);
async::Future<void> resume(InstanceActionRequest request);

}  // namespace torvane::app::action_runs
