#include "app/src/features/common/store_failure.h"

#include <exception>
#include <utility>

#include "platform/async/failure.h"
#include "platform/ui/snackbar_host.h"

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
  ui::showSnackbar(root, prefix + failure, ui::Tone::error);
}

}  // namespace torvane::app
