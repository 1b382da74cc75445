#include "native/src/accounts/user_login_name.h"

#include "native/src/cli_files/cli_answers.h"
#include "native/src/cli_files/cli_setup_state.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/bounded_json.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/access_token.h"
#include "native/src/rest/compute_endpoint.h"
#include "native/src/rest/http_client.h"
#include "native/src/ssh_keys/login_name.h"

namespace torvane::native::accounts {
namespace {

// The profile answers within a second or two when the service is reachable; past this it is taken
// as unreachable and the address's local part is used. A CLI run on a busy machine takes over ten
// seconds, and a name guessed too soon is refused at login; the look-up runs beside the tunnel's
// start, which takes about as long there.
constexpr auto kLookupTimeout = std::chrono::seconds(20);

// What `gcloud compute os-login describe-profile` asks, asked straight when the CLI's files give
// the account as the active one: a request with the active account's token (which the key's
// authorisation reads anyway) in place of a Python start-up. None when they do not, and the CLI
// asks.
std::optional<nlohmann::json> profileAskedStraight(const std::string& account) {
  if (cli_files::activeAccountInFiles() != account) return std::nullopt;
  rest::HttpRequest request;
  request.url = rest::osLoginBaseUrl() + "v1/users/" + account + "/loginProfile";
  request.bearerToken = rest::cliAccessToken();
  request.timeout = kLookupTimeout;
  const rest::HttpResponse response = rest::performHttpRequest(request);
  if (response.status != 200) {
    throw core::NativeErrorException("the OS Login profile was not given: HTTP " +
                                     std::to_string(response.status));
  }
  try {
    return gcloud::parseBoundedJson(response.body);
  } catch (const std::exception&) {
    throw core::NativeErrorException("the OS Login profile is not JSON");
  }
}

// The primary POSIX account's name, or the first one's.
ProfileLoginName profileLoginName(const std::string& account) {
  nlohmann::json profile;
  try {
    if (auto asked = profileAskedStraight(account)) {
      profile = std::move(*asked);
    } else {
      profile = gcloud::gcloudJson(
          {"compute", "os-login", "describe-profile", "--account=" + account}, kLookupTimeout);
    }
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("No OS Login user name, using the address's local part: ") +
                        e.what());
    return {std::nullopt, true};
  }
  std::optional<std::string> chosen = ssh_keys::posixLoginName(profile);
  try {
    if (chosen) ssh_keys::requireLoginName(*chosen);
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("The OS Login user name is not usable: ") + e.what());
    chosen.reset();
  }
  return {chosen, false};
}

}  // namespace

LoginNameCache::LoginNameCache(Lookup lookup, Setup setup)
    : lookup_(std::move(lookup)), setup_(std::move(setup)) {}

bool LoginNameCache::isCurrent(const Entry& entry, const std::string& setup) const {
  return !entry.settled || !entry.failedUnder || *entry.failedUnder == setup;
}

std::string LoginNameCache::nameFor(const std::string& account) {
  std::shared_future<std::string> pending;
  std::promise<std::string> answer;
  const std::string setup = setup_();
  {
    std::lock_guard lock(mutex_);
    const auto known = entries_.find(account);
    if (known != entries_.end() && isCurrent(known->second, setup)) {
      pending = known->second.name;
    } else {
      entries_[account] = Entry{answer.get_future().share(), false, std::nullopt};
    }
  }
  // Waits, if need be, for the look-up that another caller runs for this account.
  if (pending.valid()) return pending.get();
  ProfileLoginName found;
  try {
    found = lookup_(account);
  } catch (...) {
    found.failed = true;
  }
  const std::string name = found.name.value_or(ssh_keys::loginNameForAccount(account));
  {
    std::lock_guard lock(mutex_);
    Entry& entry = entries_.at(account);
    // Settled meanwhile by learn(): what was learned stands.
    if (!entry.settled) {
      entry.settled = true;
      if (found.failed) entry.failedUnder = setup;
    }
  }
  answer.set_value(name);
  return name;
}

void LoginNameCache::learn(const std::string& account, const std::string& name) {
  std::promise<std::string> known;
  known.set_value(name);
  std::lock_guard lock(mutex_);
  entries_[account] = Entry{known.get_future().share(), true, std::nullopt};
}

namespace {

LoginNameCache& loginNames() {
  static LoginNameCache names(profileLoginName, cli_files::cliSetupState);
  return names;
}

}  // namespace

std::string userLoginName(const std::string& account) {
  gcloud::requireAccount(account);
  return loginNames().nameFor(account);
}

void learnUserLoginName(const std::string& account, const std::string& name) {
  gcloud::requireAccount(account);
  ssh_keys::requireLoginName(name);
  loginNames().learn(account, name);
}

}  // namespace torvane::native::accounts
