// The SSH key operation of the native core: the user's key made ready on a VM before a login.
#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/accounts/user_login_name.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/rest/access_token.h"
#include "native/src/ssh_keys/key_authorization.h"

namespace torvane::native::ops {

std::string authorizeSshKey(const std::string& projectId, const std::string& zone,
                            const std::string& instanceName) {
  gcloud::requireInstance(projectId, zone, instanceName);
  // The token the authorisation's reads need does not wait for the name: both are CLI runs.
  rest::readAccessTokenAhead();
  return ssh_keys::ensureKeyAuthorized(
      projectId, zone, instanceName, accounts::userLoginName(accounts::requireConfiguredAccount()));
}

}  // namespace torvane::native::ops
