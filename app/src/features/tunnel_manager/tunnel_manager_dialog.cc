#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"

namespace torvane::app {

void showTunnelManagerDialog(BuildContext) {}

}  // namespace torvane::app
