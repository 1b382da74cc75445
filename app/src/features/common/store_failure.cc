/*
 * Reports a failed store change as an error snackbar on the window.
 */
#include "app/src/features/common/store_failure.h"

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/screen_action.h"

namespace torvane::app::features::common {

async::Future<void> tellStoreFailure(ui::RootLayer& root, std::string prefix,
                                     async::Future<void> change) {
  // There is no screen step, and the shown check is always false. The report sits in onState, so
  // it appears even after the screen is gone.
  return settleAction<void>(
      std::move(change), [] { return false; },
      [tell = failureTellerOn(root), prefix = std::move(prefix)](const ActionEnd<void>& end) {
        if (end.failure) tell(prefix + end.printedFailure());
      },
      nullptr);
}

}  // namespace torvane::app::features::common
