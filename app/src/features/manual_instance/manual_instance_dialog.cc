#include "app/src/features/manual_instance/manual_instance_dialog.h"

namespace torvane::app {

async::Future<std::optional<ManualInstanceResult>> showManualInstanceDialog(BuildContext) {
  co_return std::nullopt;
}

}  // namespace torvane::app
