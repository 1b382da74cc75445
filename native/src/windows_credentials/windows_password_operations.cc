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
  requireInstance(projectId, zone, instanceName);
  requireWindowsUserName(username);
  if (!email.empty()) requireAccount(email);
  // Checked first: a password set on the VM that cannot be stored would be lost.
  requireKeyringAvailable();

  const std::vector<std::string> args{
      "compute",        "reset-windows-password", instanceName,   "--user=" + username,
      "--zone=" + zone, "--project=" + projectId, "--format=json"};
  const auto result = runGcloud(args, kResetTimeout);
  if (!result.succeeded()) throw NativeErrorException(gcloudFailureText(args, result));
  const auto answer = nlohmann::json::parse(result.output, nullptr, false);
  const auto password = optionalText(answer, "password");
  if (!password || password->empty()) {
    throw NativeErrorException("gcloud compute reset-windows-password returned no password");
  }
  WindowsCredential credential{textOr(answer, "username", username),
                               *password,
                               instanceName,
                               projectId,
                               zone,
                               utcNowIso8601(),
                               email.empty() ? std::nullopt : std::optional(email)};
  try {
    storeCredential(credential);
  } catch (const NativeErrorException& e) {
    throw NativeErrorException(std::string("The new password of ") + credential.username + " on " +
                               instanceName +
                               " was set but could not be stored; set it again once the keyring "
                               "works. " +
                               e.what());
  }
  logInfo("Stored a new Windows credential for " + credential.username + " on " + instanceName);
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
  return wire::makeList(storedCredentials());
}

void deleteWindowsCredential(const std::string& projectId, const std::string& zone,
                             const std::string& instanceName, const std::string& username) {
  requireInstance(projectId, zone, instanceName);
  // Not held to the rule for new names: an item stored earlier must stay deletable.
  deleteCredential(projectId, zone, instanceName, username);
}

uint32_t clearAllWindowsCredentials() {
  return deleteAllCredentials();
}

}  // namespace torvane::native::ops
