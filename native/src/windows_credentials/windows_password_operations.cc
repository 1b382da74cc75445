#include <chrono>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/windows_credentials/credential_store.h"
#include "native/src/windows_credentials/windows_user_name.h"

namespace torvane::native::ops {
namespace {

// The CLI waits for the guest agent to answer on the serial port, which it gives five minutes.
constexpr auto kResetTimeout = std::chrono::minutes(6);

// Creates the account or sets a new password for it. The password exists only in the CLI's
// output and the returned credential: it is never logged nor part of an error text.
WindowsCredential setWindowsPassword(const std::string& projectId, const std::string& zone,
                                     const std::string& instanceName, const std::string& username,
                                     const std::string& email) {
  gcloud::requireInstance(projectId, zone, instanceName);
  windows_credentials::requireWindowsUserName(username);
  if (!email.empty()) gcloud::requireAccount(email);
  // Checked first: a password set on the VM that cannot be stored would be lost.
  windows_credentials::requireKeyringAvailable();

  const std::vector<std::string> args{
      "compute",        "reset-windows-password", instanceName,   "--user=" + username,
      "--zone=" + zone, "--project=" + projectId, "--format=json"};
  const auto result = gcloud::runGcloud(args, kResetTimeout);
  if (!result.succeeded())
    throw core::NativeErrorException(gcloud::gcloudFailureText(args, result));
  const auto answer = nlohmann::json::parse(result.output, nullptr, false);
  const auto password = gcloud::optionalText(answer, "password");
  if (!password || password->empty()) {
    throw core::NativeErrorException("gcloud compute reset-windows-password returned no password");
  }
  WindowsCredential credential{gcloud::textOr(answer, "username", username),
                               *password,
                               instanceName,
                               projectId,
                               zone,
                               gcloud::utcNowIso8601(),
                               email.empty() ? std::nullopt : std::optional(email)};
  try {
    windows_credentials::storeCredential(credential);
  } catch (const core::NativeErrorException& e) {
    throw core::NativeErrorException(
        std::string("The new password of ") + credential.username + " on " + instanceName +
        " was set but could not be stored; set it again once the keyring "
        "works. " +
        e.what());
  }
  logging::logInfo("Stored a new Windows credential for " + credential.username + " on " +
                   instanceName);
  return credential;
}

}  // namespace

WindowsCredential generateWindowsPassword(const std::string& projectId, const std::string& zone,
                                          const std::string& instanceName,
                                          const std::string& username, const std::string& email) {
  return setWindowsPassword(projectId, zone, instanceName, username, email);
}

WindowsCredential resetWindowsPassword(const std::string& projectId, const std::string& zone,
                                       const std::string& instanceName, const std::string& username,
                                       const std::string& email) {
  return setWindowsPassword(projectId, zone, instanceName, username, email);
}

wire::List<WindowsCredential> getAllWindowsCredentials() {
  return wire::makeList(windows_credentials::storedCredentials());
}

void deleteWindowsCredential(const std::string& projectId, const std::string& zone,
                             const std::string& instanceName, const std::string& username) {
  gcloud::requireInstance(projectId, zone, instanceName);
  // Not held to the rule for new names: an item stored earlier must stay deletable.
  windows_credentials::deleteCredential(projectId, zone, instanceName, username);
}

uint32_t clearAllWindowsCredentials() {
  return windows_credentials::deleteAllCredentials();
}

}  // namespace torvane::native::ops
