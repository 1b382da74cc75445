/*
 * Fetches one instance by project, zone and name. It tries the REST API first and falls back to
 * the gcloud CLI, and tags the result with the source that answered.
 */
#include "app/src/features/manual_instance/instance_lookup.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "platform/async/failure.h"
#include "platform/async/fallback.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::features::manual_instance {
namespace {

async::Future<FoundInstance> lookUpWithRest(state::InstanceRef vm) {
  GcpInstanceClientLib instance =
      co_await bridge::getInstanceClientLib(vm.projectId, vm.zone, vm.name);
  co_return FoundInstance{std::move(instance), "REST API"};
}

async::Future<FoundInstance> lookUpWithCli(state::InstanceRef vm) {
  GcpInstance instance = co_await bridge::getInstanceGcloud(vm.projectId, vm.zone, vm.name);
  co_return FoundInstance{instanceFromCli(instance), "gcloud CLI"};
}

}  // namespace

async::Future<FoundInstance> lookUpInstance(state::InstanceRef vm) {
  // The REST failure is logged before the CLI lookup is tried.
  return async::withFallback<FoundInstance>(
      [=] { return lookUpWithRest(vm); },
      [](const std::exception_ptr& restFailure) {
        sys::debugLog("REST API failed: " + async::printedForm(restFailure) +
                      ", trying gcloud CLI...");
      },
      [=] { return lookUpWithCli(vm); });
}

GcpInstanceClientLib instanceFromCli(const GcpInstance& instance) {
  // The CLI record is converted, then its labels become an empty list and osLogin and isWindows
  // are set false, whatever the CLI record held.
  GcpInstanceClientLib copied = toGcpInstanceClientLib(instance);
  copied.labels = std::make_shared<const std::vector<wire::StringPair>>();
  copied.osLogin = false;
  copied.isWindows = false;
  return copied;
}

}  // namespace torvane::app::features::manual_instance
