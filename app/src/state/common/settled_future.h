// Waiting for a moment rather than for a result.
#pragma once

#include "platform/async/future.h"

namespace torvane::app::state {

// Completes when `future` does, successfully even when it failed: its failure is reported where
// it happened.
async::Future<void> settled(async::Future<void> future);

}  // namespace torvane::app::state
