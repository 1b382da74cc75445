// The accounts of the cloud CLI: loading, adding, switching and removing them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/src/state/accounts/account_state.h"
#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

// None of the operations fails: every failure ends in the state's error fields.
class AccountNotifier : public torvane::state::Notifier<AccountState>,
                        public std::enable_shared_from_this<AccountNotifier> {
 public:
  // Rebuilt with every new CLI status; starts the account load when authenticated.
  AccountState build() override;

  async::Future<void> refresh();
  // Interactive sign-in of another account in the browser, then a reload. It is the sign-in
  // holder's sign-in, so it shows as under way and can be cancelled, which reloads nothing.
  async::Future<void> addAccount();
  // Closes the tunnels, keeps the old account's project selection and restores the new one's.
  async::Future<void> switchAccount(std::string account);
  // Revokes the account's credentials on this machine; no tunnel is stopped. The accounts are
  // read again afterwards, also after a failure, which stays in the state.
  async::Future<void> removeAccount(std::string account);

 private:
  async::Future<void> loadAccounts();
  async::Future<void> stopAllTunnels();
  // Adding keeps the loading flag (none given); only switching classifies the failure.
  void failWith(const std::exception_ptr& failure, std::optional<bool> loading, bool classify);

  // Every build starts a new one; a load begun for an older build writes nothing.
  std::uint64_t buildGeneration_ = 0;
};

extern torvane::state::NotifierProvider<AccountNotifier> accountProvider;

}  // namespace torvane::app::state
