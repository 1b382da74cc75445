#include "app/src/features/settings/settings_dialog.h"

namespace torvane::app {

async::Future<void> showSettingsDialog(BuildContext) {
  co_return;
}

}  // namespace torvane::app
