#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/diagnostics/audit_log_query.h"
#include "native/src/diagnostics/error_markers.h"
#include "native/src/gcloud/bounded_json.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::ops {
namespace {

const nlohmann::json& objectAt(const nlohmann::json& object, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  if (!object.is_object()) return empty;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : empty;
}

std::optional<int32_t> statusCodeOf(const nlohmann::json& status) {
  const auto it = status.find("code");
  if (it == status.end() || !it->is_number_integer()) return std::nullopt;
  return static_cast<int32_t>(it->get<int64_t>());
}

AuditLogEntry entryFrom(const nlohmann::json& entry) {
  const auto& payload = objectAt(entry, "protoPayload");
  const auto& status = objectAt(payload, "status");
  AuditLogEntry result;
  result.insertId() = textOr(entry, "insertId");
  result.timestamp = textOr(entry, "timestamp");
  result.severity = textOr(entry, "severity", "DEFAULT");
  result.logName = textOr(entry, "logName");
  result.resourceType = textOr(objectAt(entry, "resource"), "type");
  result.methodName = optionalText(payload, "methodName");
  result.principal = optionalText(objectAt(payload, "authenticationInfo"), "principalEmail");
  result.statusCode = statusCodeOf(status);
  result.statusMessage = optionalText(status, "message");
  result.resourceName = optionalText(payload, "resourceName");
  if (const auto request = payload.find("request"); request != payload.end()) {
    result.request = shownJson(*request);
  }
  return result;
}

}  // namespace

wire::List<AuditLogEntry> getInstanceAuditLogs(const std::string& projectId,
                                               const std::optional<std::string>& instanceName,
                                               const std::optional<uint32_t>& maxResults,
                                               const std::optional<uint32_t>& hours) {
  const auto arguments = auditLogReadArguments(projectId, instanceName, maxResults, hours);
  nlohmann::json entries;
  try {
    entries = gcloudJson(arguments);
  } catch (const NativeErrorException& e) {
    throw NativeErrorException(withPermissionMarker(e.what()));
  }
  std::vector<AuditLogEntry> result;
  if (entries.is_array()) {
    for (const auto& entry : entries) result.push_back(entryFrom(entry));
  }
  return wire::makeList(std::move(result));
}

}  // namespace torvane::native::ops
