#include "app/src/features/manual_instance/instance_lookup.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_words.h"
#include "platform/async/failure.h"
#include "platform/async/fallback.h"
#include "platform/sys/debug_log.h"

namespace torvane::app {
namespace {

async::Future<FoundInstance> lookUpWithRest(std::string projectId, std::string zone,
                                            std::string instanceName) {
  GcpInstanceClientLib instance = co_await bridge::getInstanceClientLib(
      std::move(projectId), std::move(zone), std::move(instanceName));
  co_return FoundInstance{std::move(instance), "REST API"};
}

async::Future<FoundInstance> lookUpWithCli(std::string projectId, std::string zone,
                                           std::string instanceName) {
  GcpInstance instance = co_await bridge::getInstanceGcloud(std::move(projectId), std::move(zone),
                                                            std::move(instanceName));
  co_return FoundInstance{instanceFromCli(instance), "gcloud CLI"};
}

}  // namespace

async::Future<FoundInstance> lookUpInstance(std::string projectId, std::string zone,
                                            std::string instanceName) {
  return async::withFallback<FoundInstance>(
      [=] { return lookUpWithRest(projectId, zone, instanceName); },
      [](const std::exception_ptr& restFailure) {
        sys::debugLog("REST API failed: " + async::printedForm(restFailure) +
                      ", trying gcloud CLI...");
      },
      [=] { return lookUpWithCli(projectId, zone, instanceName); });
}

GcpInstanceClientLib instanceFromCli(const GcpInstance& instance) {
  GcpInstanceClientLib copied = toGcpInstanceClientLib(instance);
  copied.labels = std::make_shared<const std::vector<wire::StringPair>>();
  copied.osLogin = false;
  copied.isWindows = false;
  return copied;
}

std::string lookupFailureText(const std::exception_ptr& failure) {
  return unwrappedFailure(async::printedForm(failure));
}

}  // namespace torvane::app
