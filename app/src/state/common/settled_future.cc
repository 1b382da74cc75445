#include "app/src/state/common/settled_future.h"

namespace torvane::app::state {

async::Future<void> settled(async::Future<void> future) {
  try {
    co_await future;
  } catch (...) {
    // Only the moment matters to the caller.
  }
}

}  // namespace torvane::app::state
