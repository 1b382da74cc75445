#include "native/src/accounts/user_login_name.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/login_name.h"

namespace torvane::native {
namespace {

constexpr auto kLookupTimeout = std::chrono::seconds(30);

std::mutex cacheMutex;
std::map<std::string, std::string> loginNames;

// The primary POSIX account's name, or the first one's; none when the profile has no usable one.
std::optional<std::string> posixUserName(const std::string& account) {
  try {
    const auto profile = gcloudJson(
        {"compute", "os-login", "describe-profile", "--account=" + account}, kLookupTimeout);
    std::optional<std::string> chosen;
    for (const auto& posix : arrayAt(profile, "posixAccounts")) {
      auto name = textOr(posix, "username");
      if (name.empty()) continue;
      if (!chosen || flag(posix, "primary")) chosen = std::move(name);
      if (flag(posix, "primary")) break;
    }
    if (chosen) requireLoginName(*chosen);
    return chosen;
  } catch (const NativeErrorException& e) {
    logWarning(std::string("No OS Login user name, using the address's local part: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace

std::string userLoginName(const std::string& account) {
  requireAccount(account);
  std::lock_guard lock(cacheMutex);
  if (const auto known = loginNames.find(account); known != loginNames.end()) return known->second;
  auto name = posixUserName(account).value_or(loginNameForAccount(account));
  loginNames.emplace(account, name);
  return name;
}

}  // namespace torvane::native
