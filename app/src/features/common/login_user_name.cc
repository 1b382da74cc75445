/*
 * Passes the request straight to the bridge's getUsername, so every tool gets the same name.
 */
#include "app/src/features/common/login_user_name.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app::features::common {

async::Future<std::string> loginUserName() {
  return bridge::getUsername();
}

}  // namespace torvane::app::features::common
