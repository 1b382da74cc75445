/*
 * Asks gcloud, within 30 seconds, for a VM's guestInventory guest attributes and reads the OS
 * short name, version and last update from them. A NativeErrorException from that call is logged
 * and yields the default status, so the diagnostics go on without it.
 */
#include "native/src/diagnostics/guest_agent.h"

#include <chrono>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::diagnostics {

GuestAgentStatus guestAgentStatus(const std::string& projectId, const std::string& zone,
                                  const std::string& instanceName) {
  GuestAgentStatus status;
  nlohmann::json attributes;
  try {
    attributes = gcloud::gcloudJson(
        {"compute", "instances", "get-guest-attributes", instanceName, "--zone=" + zone,
         "--project=" + projectId, "--query-path=guestInventory/"},
        std::chrono::seconds(30));
  } catch (const core::NativeErrorException& e) {
    logging::logInfo(std::string("No guest inventory for the diagnostics: ") + e.what());
    return status;
  }
  // A result that is not an array leaves the status at its defaults.
  if (!attributes.is_array()) return status;
  for (const auto& attribute : attributes) {
    const auto key = gcloud::textOr(attribute, "key");
    auto value = gcloud::optionalText(attribute, "value");
    if (!value) continue;
    // Any attribute with a text value, even one whose key is not read below, marks the agent as
    // reporting.
    status.reporting = true;
    if (key == "ShortName")
      status.osType = std::move(value);
    else if (key == "Version")
      status.osVersion = std::move(value);
    else if (key == "LastUpdated")
      status.lastHeartbeat = std::move(value);
  }
  return status;
}

}  // namespace torvane::native::diagnostics
