/*
 * Derives, checks and picks the user names that logins use: from an account's address, against a
 * plain-name rule, or from an OS Login profile.
 */
#include "native/src/ssh_keys/login_name.h"

#include <regex>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/text/shown_value.h"

namespace torvane::native::ssh_keys {

std::string loginNameForAccount(const std::string& email) {
  // Without an "@", find gives npos, so the whole text is kept.
  std::string name = email.substr(0, email.find('@'));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!kept) c = '_';
  }
  return name;
}

namespace {

constexpr size_t kLongest = 64;

}  // namespace

void requireLoginName(const std::string& name) {
  // One leading letter, digit or "_" and then up to 63 more: "-x" and ".ssh" fail on their first
  // character, while "jane.doe" passes.
  static const std::regex rule("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$");
  if (name.size() > kLongest || !std::regex_match(name, rule)) {
    throw core::NativeErrorException(
        "Invalid user name '" + text::shownValue(name) +
        "': 1 to 64 letters, digits, '_', '.' or '-', not starting with "
        "'-' or '.'");
  }
}

std::optional<std::string> posixLoginName(const nlohmann::json& profile) {
  std::optional<std::string> chosen;
  for (const auto& posix : gcloud::arrayAt(profile, "posixAccounts")) {
    auto name = gcloud::textOr(posix, "username");
    if (name.empty()) continue;
    // The first named account is kept until a primary one turns up, so accounts [a, b (primary)]
    // give "b". A primary account without a name is skipped by the test above.
    if (!chosen || gcloud::flag(posix, "primary")) chosen = std::move(name);
    if (gcloud::flag(posix, "primary")) break;
  }
  return chosen;
}

}  // namespace torvane::native::ssh_keys
