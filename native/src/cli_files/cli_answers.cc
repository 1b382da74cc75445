#include "native/src/cli_files/cli_answers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "native/src/cli_files/cli_installation.h"
#include "native/src/cli_files/cli_properties.h"

namespace torvane::native::cli_files {
namespace {

namespace fs = std::filesystem;

// The CLI's reading of a boolean property's text.
std::optional<bool> boolean(const PropertyValue& property) {
  if (!property.sure || !property.value) return std::nullopt;
  std::string text = *property.value;
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* yes : {"1", "true", "on", "yes", "y"}) {
    if (text == yes) return true;
  }
  for (const char* no : {"0", "false", "off", "no", "n"}) {
    if (text == no) return false;
  }
  return std::nullopt;
}

// Off a cloud VM the CLI adds no account of the VM's own: the check is off, or the CLI has
// found before that this machine is none (it keeps that in the file "gce").
bool noVmAccount(const CliProperties& properties) {
  const auto check = boolean(properties.value("core", "check_gce_metadata"));
  if (check) return !*check;
  if (properties.value("core", "check_gce_metadata").value) return false;
  std::ifstream in(cliConfigDirectory() / "gce", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in && text.str() == "False";
}

// The properties, when nothing in them changes which account or credentials the CLI uses in
// a way the files here do not show: another universe, impersonation, a token or credential file
// given in place of the stored ones.
std::optional<CliProperties> plainProperties() {
  const auto installation = installedCli();
  if (!installation) return std::nullopt;
  auto properties = CliProperties::read(*installation);
  if (!properties) return std::nullopt;
  for (const auto& [section, name] :
       {std::pair{"core", "universe_domain"}, std::pair{"auth", "impersonate_service_account"},
        std::pair{"auth", "access_token_file"}, std::pair{"auth", "credential_file_override"}}) {
    const auto property = properties->value(section, name);
    if (!property.sure || property.value) return std::nullopt;
  }
  if (std::getenv("CLOUDSDK_AUTH_ACCESS_TOKEN") != nullptr) return std::nullopt;
  return properties;
}

// On a cloud VM an unset account is the VM's own: only a set one is sure.
std::optional<std::string> accountOf(const CliProperties& properties) {
  const auto account = properties.value("core", "account");
  if (!account.sure) return std::nullopt;
  return account.value;
}

}  // namespace

bool cliInstalledAsFilesShow() {
  return installedCli().has_value();
}

std::optional<std::string> activeAccountInFiles() {
  const auto properties = plainProperties();
  if (!properties) return std::nullopt;
  return accountOf(*properties);
}

std::optional<std::vector<ListedAccount>> listedAccountsInFiles() {
  const auto properties = plainProperties();
  if (!properties || !noVmAccount(*properties)) return std::nullopt;
  const auto account = properties->value("core", "account");
  if (!account.sure) return std::nullopt;
  const auto stored = storedAccounts(cliConfigDirectory());
  // An account of another universe is stored as "address#universe".
  if (!stored || std::ranges::any_of(*stored, [](const std::string& each) {
        return each.find('#') != std::string::npos;
      })) {
    return std::nullopt;
  }
  std::vector<ListedAccount> listed;
  for (const std::string& each : *stored) listed.push_back({each, account.value == each});
  return listed;
}

std::optional<CachedToken> keptAccessTokenInFiles(std::chrono::seconds goodFor) {
  const auto properties = plainProperties();
  if (!properties) return std::nullopt;
  const auto account = accountOf(*properties);
  if (!account) return std::nullopt;
  const fs::path directory = cliConfigDirectory();
  const auto stored = storedAccounts(directory);
  if (!stored || !std::ranges::binary_search(*stored, *account)) return std::nullopt;
  auto token = cachedToken(directory, *account);
  if (!token || token->expiry - std::chrono::system_clock::now() <= goodFor) return std::nullopt;
  return token;
}

}  // namespace torvane::native::cli_files
