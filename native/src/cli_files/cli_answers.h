// What the CLI would answer about its installation, accounts and tokens, read from its own files
// instead of starting it (each run of it is a Python start-up of seconds on a busy machine).
// Every answer is none wherever the files leave it unsure, and the caller then runs the CLI.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "native/src/cli_files/cli_credentials.h"

namespace torvane::native::cli_files {

// `gcloud --version` would run: an installation whose files are whole (installedCli()).
bool cliInstalledAsFilesShow();

// `gcloud config get-value account`: the account the active configuration names. None when it
// is unset or unsure.
std::optional<std::string> activeAccountInFiles();

// `gcloud auth list`: every account with stored credentials, sorted, the active one marked.
struct ListedAccount {
  std::string account;
  bool active = false;
};
std::optional<std::vector<ListedAccount>> listedAccountsInFiles();

// `gcloud auth print-access-token` when it would print the token it keeps without refreshing
// it: the active account's own stored credentials and a kept token that is good for longer than
// `goodFor` (more than the CLI's own margin before it refreshes one).
std::optional<CachedToken> keptAccessTokenInFiles(std::chrono::seconds goodFor);

}  // namespace torvane::native::cli_files
