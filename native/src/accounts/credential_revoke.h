// Revoking the CLI's credentials without leaving it with none in use by mistake.
#pragma once

#include <string>
#include <vector>

namespace torvane::native::accounts {

// Runs `gcloud auth revoke ARGS...` (accounts, or "--all"). The CLI unsets the active account
// before it revokes anything: when the revoke then fails, the account that was active is made
// active again if it still holds credentials. Throws the revoke's NativeErrorException.
void revokeCredentials(const std::vector<std::string>& args);

}  // namespace torvane::native::accounts
