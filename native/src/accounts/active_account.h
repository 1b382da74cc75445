// What the cloud CLI knows about its accounts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native {

// Every credentialed account (`gcloud auth list`), the active one with status "ACTIVE".
std::vector<GcloudAccount> credentialedAccounts();

// The account the CLI's configuration names (`gcloud config get-value account`), none when unset.
std::optional<std::string> configuredAccount();

// configuredAccount(), or a NativeError saying that nobody is signed in.
std::string requireConfiguredAccount();

}  // namespace torvane::native
