#include "app/src/features/common/store_failure.h"

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/screen_action.h"

namespace torvane::app::features::common {

async::Future<void> tellStoreFailure(ui::RootLayer& root, ui::AliveToken screen, std::string prefix,
                                     async::Future<void> change) {
  return settleAction<void>(std::move(change), whileAlive(std::move(screen)), nullptr,
                            [&root, prefix = std::move(prefix)](const ActionEnd<void>& end) {
                              if (end.failure)
                                showFailureSnackbar(root, prefix + end.printedFailure());
                            });
}

}  // namespace torvane::app::features::common
