// What the cloud CLI knows about its accounts.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::accounts {

// Every credentialed account (`gcloud auth list`), the active one with status "ACTIVE".
std::vector<GcloudAccount> credentialedAccounts();
// The accounts of a `gcloud auth list --format=json` answer.
std::vector<GcloudAccount> accountsListed(const nlohmann::json& listed);

// The account the CLI's configuration names (`gcloud config get-value account`), none when unset;
// asked again only once the CLI's configuration files or variables have changed.
std::optional<std::string> configuredAccount();

// After a command that may change which account the CLI's configuration names: the next
// configuredAccount() asks the CLI anew, whatever the files look like.
void forgetConfiguredAccount();

// configuredAccount(), or a NativeError saying that nobody is signed in.
std::string requireConfiguredAccount();

}  // namespace torvane::native::accounts
