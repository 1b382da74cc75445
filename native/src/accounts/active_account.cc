#include "native/src/accounts/active_account.h"

#include <cstdint>
#include <future>
#include <mutex>

#include "native/src/cli_files/cli_answers.h"
#include "native/src/cli_files/cli_setup_state.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::accounts {

std::vector<GcloudAccount> credentialedAccounts() {
  if (const auto listed = cli_files::listedAccountsInFiles()) {
    std::vector<GcloudAccount> accounts;
    for (const auto& each : *listed) {
      accounts.push_back(GcloudAccount{each.account, each.active ? "ACTIVE" : ""});
    }
    return accounts;
  }
  return accountsListed(gcloud::gcloudJson({"auth", "list"}));
}

std::vector<GcloudAccount> accountsListed(const nlohmann::json& listed) {
  std::vector<GcloudAccount> accounts;
  if (!listed.is_array()) return accounts;
  for (const auto& entry : listed) {
    auto account = gcloud::textOr(entry, "account");
    if (account.empty()) continue;
    const bool active = gcloud::textOr(entry, "status") == "ACTIVE";
    accounts.push_back(GcloudAccount{std::move(account), active ? "ACTIVE" : ""});
  }
  return accounts;
}

namespace {

struct KnownAccount {
  std::string sourcesState;
  // Shared by the callers that ask while the CLI answers.
  std::shared_future<std::optional<std::string>> account;
  std::uint64_t read = 0;
};

std::mutex knownMutex;
std::optional<KnownAccount> known;
std::uint64_t reads = 0;

std::optional<std::string> accountTheCliNames() {
  // An unset property prints "[]" (and "(unset)" on stderr), a set one a JSON string.
  const auto value = gcloud::gcloudJson({"config", "get-value", "account"});
  if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
  return std::nullopt;
}

}  // namespace

// Asked before every SSH, SFTP and SSHFS session, often several at once, and a CLI run takes
// seconds on a busy machine: the CLI's files answer when they are plain; else one run answers
// the callers that ask while it runs, and the answer is kept while the files and variables it
// comes from stay as they were. A failed run is not kept.
std::optional<std::string> configuredAccount() {
  if (auto account = cli_files::activeAccountInFiles()) return account;
  const std::string state = cli_files::cliSetupState();
  std::promise<std::optional<std::string>> answer;
  std::shared_future<std::optional<std::string>> pending;
  std::uint64_t read = 0;
  {
    std::lock_guard lock(knownMutex);
    if (known && known->sourcesState == state) {
      pending = known->account;
    } else {
      read = ++reads;
      known = KnownAccount{state, answer.get_future().share(), read};
    }
  }
  // Waits, if need be, for the run another caller started.
  if (pending.valid()) return pending.get();
  try {
    const std::optional<std::string> account = accountTheCliNames();
    answer.set_value(account);
    return account;
  } catch (...) {
    {
      std::lock_guard lock(knownMutex);
      if (known && known->read == read) known.reset();
    }
    answer.set_exception(std::current_exception());
    throw;
  }
}

void forgetConfiguredAccount() {
  std::lock_guard lock(knownMutex);
  known.reset();
}

std::string requireConfiguredAccount() {
  auto account = configuredAccount();
  if (!account) {
    throw core::NativeErrorException(
        "UNAUTHENTICATED: no active account in the Google Cloud CLI; sign in first");
  }
  return *account;
}

}  // namespace torvane::native::accounts
