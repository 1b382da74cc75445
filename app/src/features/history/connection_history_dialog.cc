#include "app/src/features/history/connection_history_dialog.h"

namespace torvane::app {

void showConnectionHistoryDialog(BuildContext) {}

}  // namespace torvane::app
