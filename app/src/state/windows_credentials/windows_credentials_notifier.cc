/*
 * Keeps the stored Windows credentials in step with the native core through bridge calls, and
 * derives a per-VM lookup from that list. Each action counts itself in actions_, so isLoading
 * holds while any action runs. It then calls the bridge and, on success, rereads the list before
 * ending. A failure writes an error text and ends the action without rereading. Each coroutine
 * holds a shared pointer to the notifier so it lives through its awaits.
 */
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"

#include <exception>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::state {

torvane::state::NotifierProvider<WindowsCredentialsNotifier> windowsCredentialsProvider(
    "windowsCredentialsProvider");

const InstanceCredentialFamily instanceCredentialProvider(
    "instanceCredentialProvider", [](const std::string& name, const InstanceRef& vm) {
      // Each VM gets a provider named after its name, project and zone; it watches the list, so it
      // is recomputed whenever the list changes.
      return torvane::state::Provider<std::optional<WindowsCredential>>(
          name + "(" + vm.name + ", " + vm.projectId + ", " + vm.zone + ")",
          [vm](torvane::state::Ref& ref) -> std::optional<WindowsCredential> {
            // Linear scan in list order: when several accounts of the VM have credentials, the
            // first one wins.
            for (const WindowsCredential& credential :
                 ref.watch(windowsCredentialsProvider).credentials) {
              if (credential.projectId == vm.projectId && credential.zone == vm.zone &&
                  credential.instanceName == vm.name) {
                return credential;
              }
            }
            return std::nullopt;
          });
    });

WindowsCredentialsState WindowsCredentialsNotifier::build() {
  async::spawn(loadCredentials(), "Windows credentials load");
  WindowsCredentialsState initial;
  // The flag starts from actions_.any(), so an action still counted there keeps a rebuilt state
  // loading.
  initial.isLoading = actions_.any();
  return initial;
}

void WindowsCredentialsNotifier::beginAction() {
  actions_.begin();
  setState(state().copyWith({.isLoading = true}));
}

async::Future<void> WindowsCredentialsNotifier::loadCredentials() {
  const auto self = shared_from_this();
  // Tags this read. After the await, a result whose tag is no longer the newest is dropped,
  // whether it succeeded or failed.
  const std::uint64_t read = reads_.start();
  try {
    const wire::List<WindowsCredential> stored = co_await bridge::getAllWindowsCredentials();
    if (!reads_.isNewest(read)) co_return;
    // A list that tests false counts as empty.
    setState(
        state().copyWith({.credentials = stored ? *stored : std::vector<WindowsCredential>{}}));
  } catch (...) {
    if (!reads_.isNewest(read)) co_return;
    // The flag is not named, so it keeps its value; this error replaces any earlier one.
    setState(state().copyWith({.error = ui::N_("Failed to load credentials: ") +
                                        async::printedForm(std::current_exception())}));
  }
}

async::Future<std::optional<WindowsCredential>> WindowsCredentialsNotifier::newPassword(
    PasswordCall call, WindowsPasswordRequest request, const char* failurePrefix) {
  const auto self = shared_from_this();
  beginAction();
  std::optional<WindowsCredential> credential;
  try {
    credential = co_await call(request.vm.projectId, request.vm.zone, request.vm.name,
                               request.username, request.email);
  } catch (...) {
    // isLoading becomes what actions_.end() returns for the remaining actions. The error names the
    // call that failed.
    setState(
        state().copyWith({.isLoading = actions_.end(),
                          .error = failurePrefix + async::printedForm(std::current_exception())}));
    co_return std::nullopt;
  }
  // Rereads the list so the new credential appears. loadCredentials catches its own failures, so a
  // failed read only writes an error and does not throw here.
  co_await loadCredentials();
  // Also clears what a failed reload wrote: the password itself was made and stored.
  setState(state().copyWith({.isLoading = actions_.end()}));
  co_return credential;
}

async::Future<std::optional<WindowsCredential>> WindowsCredentialsNotifier::generatePassword(
    WindowsPasswordRequest request) {
  return newPassword(bridge::generateWindowsPassword, std::move(request),
                     ui::N_("Failed to generate password: "));
}

async::Future<std::optional<WindowsCredential>> WindowsCredentialsNotifier::resetPassword(
    WindowsPasswordRequest request) {
  return newPassword(bridge::resetWindowsPassword, std::move(request),
                     ui::N_("Failed to reset password: "));
}

async::Future<void> WindowsCredentialsNotifier::deleteCredential(InstanceRef vm,
                                                                 std::string username) {
  const auto self = shared_from_this();
  beginAction();
  try {
    co_await bridge::deleteWindowsCredential(vm.projectId, vm.zone, vm.name, std::move(username));
  } catch (...) {
    setState(state().copyWith({.isLoading = actions_.end(),
                               .error = ui::N_("Failed to delete credential: ") +
                                        async::printedForm(std::current_exception())}));
    co_return;
  }
  co_await loadCredentials();
  setState(state().copyWith({.isLoading = actions_.end()}));
}

async::Future<void> WindowsCredentialsNotifier::clearAll() {
  const auto self = shared_from_this();
  beginAction();
  try {
    co_await bridge::clearAllWindowsCredentials();
  } catch (...) {
    setState(state().copyWith({.isLoading = actions_.end(),
                               .error = ui::N_("Failed to clear credentials: ") +
                                        async::printedForm(std::current_exception())}));
    co_return;
  }
  // A list read before the clearing would bring the cleared credentials back.
  reads_.start();
  // A fresh state: an empty list, no error, and loading only if actions_.end() says other actions
  // remain.
  WindowsCredentialsState cleared;
  cleared.isLoading = actions_.end();
  setState(std::move(cleared));
}

void WindowsCredentialsNotifier::clearMessages() {
  // An empty change keeps the list and the flag and clears the error.
  setState(state().copyWith({}));
}

}  // namespace torvane::app::state
