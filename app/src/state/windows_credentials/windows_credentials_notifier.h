// The application's holder of the Windows credentials the native core stores per VM and user: the
// list, and the generate, reset, delete and clear-all actions with their failure texts. Passwords
// live only inside the credential records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/src/state/common/actions_in_flight.h"
#include "app/src/state/common/latest_request.h"
#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/windows_credentials/windows_credentials_state.h"
#include "platform/async/future.h"
#include "platform/state/family.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

namespace torvane::app::state {

struct WindowsPasswordRequest {
  InstanceRef vm;
  std::string username;
  // May be empty.
  std::string email;
};

class WindowsCredentialsNotifier : public torvane::state::Notifier<WindowsCredentialsState>,
                                   public std::enable_shared_from_this<WindowsCredentialsNotifier> {
 public:
  // The initial state; the stored list is read in the background.
  WindowsCredentialsState build() override;

  // None of these fails: a failure becomes the state's error text, and generate and reset then
  // give none.
  async::Future<std::optional<WindowsCredential>> generatePassword(WindowsPasswordRequest request);
  async::Future<std::optional<WindowsCredential>> resetPassword(WindowsPasswordRequest request);
  // Deletes one account's credential of the VM; its other accounts keep theirs.
  async::Future<void> deleteCredential(InstanceRef vm, std::string username);
  async::Future<void> clearAll();
  void clearMessages();

 private:
  using PasswordCall = async::Future<WindowsCredential> (*)(std::string projectId, std::string zone,
                                                            std::string instanceName,
                                                            std::string username,
                                                            std::string email);

  async::Future<void> loadCredentials();
  async::Future<std::optional<WindowsCredential>> newPassword(PasswordCall call,
                                                              WindowsPasswordRequest request,
                                                              const char* failurePrefix);
  // Actions may run side by side: the state is loading while any of them runs.
  void beginAction();

  ActionsInFlight actions_;
  // Only the newest read of the list is applied; clearing all outdates every read under way.
  LatestRequest reads_;
};

extern torvane::state::NotifierProvider<WindowsCredentialsNotifier> windowsCredentialsProvider;

// The first stored credential of one VM (project, zone and name all equal), or none.
using InstanceCredentialFamily =
    torvane::state::Family<torvane::state::Provider<std::optional<WindowsCredential>>, InstanceRef>;
extern const InstanceCredentialFamily instanceCredentialProvider;

}  // namespace torvane::app::state
