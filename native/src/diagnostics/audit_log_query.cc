#include "native/src/diagnostics/audit_log_query.h"

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"

namespace torvane::native::diagnostics {
namespace {

uint32_t requireWithin(const char* what, const std::optional<uint32_t>& value, uint32_t fallback,
                       uint32_t maximum) {
  const uint32_t chosen = value.value_or(fallback);
  if (chosen < 1 || chosen > maximum) {
    throw core::NativeErrorException(std::string("Invalid ") + what + " " + std::to_string(chosen) +
                                     ": 1 to " + std::to_string(maximum));
  }
  return chosen;
}

// The Cloud Logging filter: the audit logs of Compute Engine instances, of one instance when
// `instanceName` is given. Throws NativeErrorException for an invalid name.
std::string auditLogFilter(const std::optional<std::string>& instanceName) {
  std::string filter = "logName:\"cloudaudit.googleapis.com\" AND resource.type=\"gce_instance\"";
  if (instanceName) {
    gcloud::requireResourceName("instance name", *instanceName);
    // Anchored, so that "vm1" does not also match "vm10"; the name holds only [a-z0-9-].
    filter += " AND protoPayload.resourceName=~\"/instances/" + *instanceName + "$\"";
  }
  return filter;
}

}  // namespace

std::vector<std::string> auditLogReadArguments(const std::string& projectId,
                                               const std::optional<std::string>& instanceName,
                                               const std::optional<uint32_t>& maxResults,
                                               const std::optional<uint32_t>& hours) {
  gcloud::requireProjectId(projectId);
  const auto limit =
      requireWithin("number of entries", maxResults, kDefaultAuditEntries, kMaxAuditEntries);
  const auto span = requireWithin("number of hours", hours, kDefaultAuditHours, kMaxAuditHours);
  return {"logging",
          "read",
          auditLogFilter(instanceName),
          "--project=" + projectId,
          "--limit=" + std::to_string(limit),
          "--freshness=" + std::to_string(span) + "h"};
}

}  // namespace torvane::native::diagnostics
