#include "app/src/features/accounts/account_management_dialog.h"

namespace torvane::app {

void showAccountManagementDialog(BuildContext) {}

}  // namespace torvane::app
