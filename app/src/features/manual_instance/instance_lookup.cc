#include "app/src/features/manual_instance/instance_lookup.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app {
namespace {

void eraseAll(std::string& text, std::string_view piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.erase(at, piece.size());
  }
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
  std::exception_ptr restFailure;
  try {
    GcpInstanceClientLib instance =
        co_await bridge::getInstanceClientLib(projectId, zone, instanceName);
    co_return FoundInstance{std::move(instance), "REST API"};
  } catch (...) {
    restFailure = std::current_exception();
  }
  sys::debugLog("REST API failed: " + async::printedForm(restFailure) + ", trying gcloud CLI...");
  co_return co_await lookUpWithCli(std::move(projectId), std::move(zone), std::move(instanceName));
}

GcpInstanceClientLib instanceFromCli(const GcpInstance& instance) {
  GcpInstanceClientLib copied;
  copied.name = instance.name;
  copied.status = instance.status;
  copied.zone = instance.zone;
  copied.machineType = instance.machineType;
  copied.cpuCount = instance.cpuCount;
  copied.memoryMb = instance.memoryMb;
  copied.diskGb = instance.diskGb;
  copied.labels = std::make_shared<const std::vector<wire::StringPair>>();
  copied.osLogin = false;
  copied.isWindows = false;
  return copied;
}

std::string lookupFailureText(const std::exception_ptr& failure) {
  std::string text = async::printedForm(failure);
  eraseAll(text, "NativeError(");
  eraseAll(text, ")");
  return text;
}

}  // namespace torvane::app
