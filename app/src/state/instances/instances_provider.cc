/*
 * Lists the selected project's instances for the tree. The CLI bridge is tried first, with missing
 * machine sizes filled in; when it throws, the failure is logged and the REST client is asked, its
 * instances converted to the same type. The provider runs again when the account or the selected
 * project changes, and gives an empty list when no project is selected.
 */
#include "app/src/state/instances/instances_provider.h"

#include <optional>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/bridge/api/gcp_rest_client.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/common/cache_expiry.h"
#include "app/src/state/instances/machine_type_sizes.h"
#include "app/src/state/projects/selected_project_provider.h"
#include "platform/async/failure.h"
#include "platform/async/fallback.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::state {

namespace {

async::Future<std::vector<GcpInstance>> listThroughCli(async::Clock& clock, std::string project) {
  const wire::List<GcpInstance> listed = co_await bridge::listInstances(project);
  // An empty answer from the bridge becomes an empty list.
  std::vector<GcpInstance> instances = listed ? *listed : std::vector<GcpInstance>{};
  const std::vector<MachineTypeSize> sizes =
      co_await missingMachineTypeSizes(clock, project, instances);
  co_return withMachineTypeSizes(std::move(instances), sizes);
}

async::Future<std::vector<GcpInstance>> listThroughRest(std::string project) {
  try {
    const wire::List<GcpInstanceClientLib> listed =
        co_await bridge::listInstancesClientLib(project);
    std::vector<GcpInstance> converted;
    if (listed) {
      converted.reserve(listed->size());
      for (const GcpInstanceClientLib& instance : *listed) {
        converted.push_back(toGcpInstance(instance));
      }
    }
    co_return converted;
  } catch (...) {
    sys::debugLog("REST fallback also failed for " + project + ": " +
                  async::printedForm(std::current_exception()));
    throw;
  }
}

async::Future<std::vector<GcpInstance>> computeInstances(torvane::state::Ref& ref) {
  // The listed result lasts at most kListCacheLifetime.
  expireAfter(ref, kListCacheLifetime);
  // Watched only so that switching accounts lists again; its value is not used.
  ref.watch(accountProvider);
  const std::optional<std::string> project = ref.watch(selectedProjectProvider);
  if (!project) return async::Future<std::vector<GcpInstance>>::ready({});
  return async::withFallback<std::vector<GcpInstance>>(
      [&clock = ref.clock(), project] { return listThroughCli(clock, *project); },
      [=](const std::exception_ptr& cliFailure) {
        sys::debugLog("CLI instances failed for " + *project + ": " +
                      async::printedForm(cliFailure));
      },
      [=] { return listThroughRest(*project); });
}

}  // namespace

torvane::state::FutureProvider<std::vector<GcpInstance>> instancesProvider(
    "instancesProvider", computeInstances, torvane::state::Lifetime::autoDispose);

}  // namespace torvane::app::state
