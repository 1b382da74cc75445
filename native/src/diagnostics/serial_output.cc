#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/diagnostics/error_markers.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::ops {
namespace {

int64_t offsetOf(const nlohmann::json& output, const char* key, int64_t fallback) {
  const auto value = gcloud::optionalUnsigned(output, key);
  return value && *value <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(*value)
                                                             : fallback;
}

}  // namespace

// The window start is where the returned contents begin (the cloud moves a start that fell out
// of its buffer forward), the next start where the next read would begin: passing the window
// start back as start shows the same beginning with any newer output after it.
SerialPortOutput getSerialOutput(const std::string& projectId, const std::string& zone,
                                 const std::string& instanceName, uint8_t port,
                                 const std::optional<int64_t>& start) {
  gcloud::requireInstance(projectId, zone, instanceName);
  if (port < 1 || port > 4) {
    throw core::NativeErrorException("Invalid serial port " + std::to_string(port) + ": 1 to 4");
  }
  if (start && *start < 0) {
    throw core::NativeErrorException("Invalid serial output start " + std::to_string(*start) +
                                     ": it cannot be negative");
  }
  const int64_t requestedStart = start.value_or(0);
  nlohmann::json output;
  try {
    output = gcloud::gcloudJson({"compute", "instances", "get-serial-port-output", instanceName,
                                 "--zone=" + zone, "--project=" + projectId,
                                 "--port=" + std::to_string(port),
                                 "--start=" + std::to_string(requestedStart)});
  } catch (const core::NativeErrorException& e) {
    throw core::NativeErrorException(diagnostics::withSerialPortMarker(e.what()));
  }
  SerialPortOutput result;
  result.contents = gcloud::textOr(output, "contents");
  result.windowStart() = offsetOf(output, "start", requestedStart);
  result.nextStart() =
      offsetOf(output, "next", result.windowStart() + static_cast<int64_t>(result.contents.size()));
  result.instanceName() = instanceName;
  result.zone() = zone;
  result.portName() = "port " + std::to_string(port);
  result.fetchedAt = gcloud::utcNowIso8601();
  return result;
}

}  // namespace torvane::native::ops
