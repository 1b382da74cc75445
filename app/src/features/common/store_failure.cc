#include "app/src/features/common/store_failure.h"

#include <exception>
#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "platform/async/failure.h"

namespace torvane::app {

async::Future<void> tellStoreFailure(ui::RootLayer& root, ui::AliveToken screen, std::string prefix,
                                     async::Future<void> change) {
  std::string failure;
  try {
    co_await change;
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (failure.empty() || !ui::isAlive(screen)) co_return;
  showFailureSnackbar(root, prefix + failure);
}

}  // namespace torvane::app
