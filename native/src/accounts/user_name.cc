/*
 * Answers the user name operation with the login name of the configured account, as userLoginName
 * settles it.
 */
#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/accounts/user_login_name.h"

namespace torvane::native::ops {

std::string getUsername() {
  return accounts::userLoginName(accounts::requireConfiguredAccount());
}

}  // namespace torvane::native::ops
