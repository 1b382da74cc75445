/*
 * Keeps the CLI's account list in step with the CLI status. Each build raises a generation counter
 * and, when the user is authenticated, starts a background load; that load writes its result only
 * if no newer build has begun in the meantime. Refreshing, switching and removing set the loading
 * flag, do their CLI work through the bridge, and then reload the list. Switching also stops the
 * tunnels, saves and restores project selections, and invalidates the providers that depend on the
 * account.
 */
#include "app/src/state/accounts/account_notifier.h"

#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/accounts/sign_in_notifier.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/instances/instances_provider.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/projects/projects_provider.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/async/failure.h"

namespace torvane::app::state {

namespace {

constexpr char kActiveStatus[] = "ACTIVE";

}  // namespace

torvane::state::NotifierProvider<AccountNotifier> accountProvider("accountProvider");

AccountState AccountNotifier::build() {
  ++buildGeneration_;
  const torvane::state::AsyncValue<GcloudStatus> status = ref().watch(gcloudStatusProvider);
  // While the status is recomputed the previous one counts; a failed one is not authenticated.
  const GcloudStatus* known = status.hasError() ? nullptr : status.valueOrNull();
  const bool authenticated = known && known->authenticated;
  // The load runs detached: build returns the loading state at once, and the load replaces it
  // later.
  if (authenticated) async::spawn(loadAccounts(), "account load");
  AccountState initial;
  initial.isLoading = authenticated;
  return initial;
}

async::Future<void> AccountNotifier::loadAccounts() {
  const std::shared_ptr<AccountNotifier> self = shared_from_this();
  // Compared with buildGeneration_ after the await: if the status rebuilt this notifier in
  // between, the result of this load is dropped.
  const std::uint64_t generation = buildGeneration_;
  try {
    const wire::List<GcloudAccount> listed = co_await bridge::listGcloudAccounts();
    if (generation != buildGeneration_) co_return;
    AccountState loaded;
    if (listed) loaded.accounts = *listed;
    for (const GcloudAccount& account : loaded.accounts) {
      // The first account whose status is ACTIVE becomes the active one; any later ones are
      // ignored.
      if (account.status == kActiveStatus) {
        loaded.activeAccount = account.account;
        break;
      }
    }
    // Copied out before the state is moved into setState.
    const std::optional<std::string> active = loaded.activeAccount;
    setState(std::move(loaded));
    // The migration runs after the list is stored. If it fails, the catch below replaces the
    // loaded state with an error state.
    if (active) co_await appStateServices().storage().migrateProjectsToAccount(*active);
  } catch (...) {
    // A failure that belongs to an outdated build is dropped, just as that build's result would
    // be.
    if (generation == buildGeneration_) {
      const std::string printed = async::printedForm(std::current_exception());
      AccountState failed;
      failed.error = printed;
      failed.errorType = classifyGcpError(printed);
      setState(std::move(failed));
    }
  }
}

async::Future<void> AccountNotifier::refresh() {
  const std::shared_ptr<AccountNotifier> self = shared_from_this();
  // No error and loading true: an earlier error is cleared while the reload runs.
  setState(state().copyWith(std::nullopt, true));
  co_await loadAccounts();
}

async::Future<void> AccountNotifier::addAccount() {
  const std::shared_ptr<AccountNotifier> self = shared_from_this();
  try {
    const async::Future<SignInOutcome> signingIn = ref().notifier(signInProvider).signIn();
    // Any outcome other than signedIn, such as a cancelled sign-in, ends without a reload.
    if (co_await signingIn != SignInOutcome::signedIn) co_return;
    co_await refresh();
  } catch (...) {
    // Leaves the loading flag as it is and gives the failure no class.
    failWith(std::current_exception(), std::nullopt, false);
  }
}

async::Future<void> AccountNotifier::stopAllTunnels() {
  // Every tunnel with a readable key is stopped, whatever its state: one that is connecting or
  // reconnecting has a native process too, and the table is recomputed empty afterwards.
  const TunnelTable table = ref().read(activeConnectionsProvider);
  for (const TunnelTable::Entry& entry : table.entries()) {
    const std::optional<TunnelKeyParts> key = parseTunnelKey(entry.first);
    // A key that does not parse is skipped, so that tunnel is not disconnected.
    if (!key) continue;
    // Tunnels are disconnected one at a time; a failed disconnect ends the loop and reaches
    // switchAccount's catch.
    co_await ref().notifier(activeConnectionsProvider).disconnect(key->instance, key->port);
  }
}

async::Future<void> AccountNotifier::switchAccount(std::string account) {
  const std::shared_ptr<AccountNotifier> self = shared_from_this();
  // The account being left; its project selection is saved below, before the CLI switches.
  const std::optional<std::string> oldAccount = state().activeAccount;
  setState(state().copyWith(std::nullopt, true));
  try {
    co_await stopAllTunnels();
    if (oldAccount) {
      co_await ref().notifier(multiProjectProvider).saveProjectsForAccount(*oldAccount);
    }
    ref().notifier(multiProjectSelectedInstanceProvider).clear();
    co_await bridge::switchGcloudAccount(account);
    co_await loadAccounts();
    // gcloudStatusProvider is watched by build, so invalidating it rebuilds this notifier, which
    // starts another load under a new generation.
    ref().invalidate(gcloudStatusProvider);
    ref().invalidate(projectsProvider);
    ref().invalidate(instancesProvider);
    ref().invalidate(activeConnectionsProvider);
    // The new account's selection is restored last, after the project list has been invalidated.
    co_await ref().notifier(multiProjectProvider).switchToAccount(account);
  } catch (...) {
    // Unlike adding, this sets loading to false and classifies the failure.
    failWith(std::current_exception(), false, true);
  }
}

async::Future<void> AccountNotifier::removeAccount(std::string account) {
  const std::shared_ptr<AccountNotifier> self = shared_from_this();
  setState(state().copyWith(std::nullopt, true));
  // Read after the loading flag is set; copyWith keeps the active account, so this is the account
  // that was active before the removal.
  const std::optional<std::string> activeAtStart = state().activeAccount;
  std::optional<std::string> failure;
  try {
    co_await bridge::removeGcloudAccount(account);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  // A failed removal may still have changed what the CLI holds (it unsets the account before it
  // revokes the credentials): the accounts are read again either way, the failure kept.
  co_await loadAccounts();
  if (failure) {
    // loadAccounts stored the list with no error, so the failure is put back in with loading off
    // and no class, and the reloaded accounts stay.
    setState(state().copyWith(*failure, false, std::nullopt));
    co_return;
  }
  // Dependent providers are recomputed only when the removed account was the active one or no
  // account remains; removing an inactive account leaves them as they are.
  if (activeAtStart == account || state().accounts.empty()) {
    ref().invalidate(projectsProvider);
    ref().invalidate(instancesProvider);
    ref().invalidate(gcloudStatusProvider);
    ref().invalidate(multiProjectProvider);
  }
}

void AccountNotifier::failWith(const std::exception_ptr& failure, std::optional<bool> loading,
                               bool classify) {
  // No loading value keeps the current flag; without classify the class is empty, which also
  // clears an earlier class.
  const std::string printed = async::printedForm(failure);
  std::optional<GcpErrorType> type;
  if (classify) type = classifyGcpError(printed);
  setState(state().copyWith(printed, loading, type));
}

}  // namespace torvane::app::state
