/*
 * Computes the project list the active account can see. It recomputes when the CLI status or the
 * account changes and expires after the list cache lifetime. A listing failure is logged with the
 * account and then rethrown.
 */
#include "app/src/state/projects/projects_provider.h"

#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "app/src/state/common/cache_expiry.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

async::Future<std::vector<GcpProject>> computeProjects(torvane::state::Ref& ref) {
  expireAfter(ref, kListCacheLifetime);
  const GcloudStatus status = co_await ref.watchFuture(gcloudStatusProvider);
  if (!status.authenticated) co_return std::vector<GcpProject>{};
  const AccountState accounts = ref.watch(accountProvider);
  if (!accounts.activeAccount) co_return std::vector<GcpProject>{};
  const std::string account = *accounts.activeAccount;
  wire::List<GcpProject> listed;
  try {
    listed = co_await bridge::listProjects();
  } catch (...) {
    sys::debugLog("Project listing failed for " + account + ": " +
                  async::printedForm(std::current_exception()));
    // Rethrown so that the provider holds the failure rather than an empty list.
    throw;
  }
  // A listing with no value gives an empty vector, the same as being signed out.
  co_return listed ? *listed : std::vector<GcpProject>{};
}

}  // namespace

torvane::state::FutureProvider<std::vector<GcpProject>> projectsProvider(
    "projectsProvider", computeProjects, torvane::state::Lifetime::autoDispose);

}  // namespace torvane::app::state
