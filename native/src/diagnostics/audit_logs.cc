/*
 * Runs a validated gcloud logging read and maps each returned JSON entry to an AuditLogEntry;
 * objectAt keeps lookups into nested objects from failing when a level is missing. A
 * NativeErrorException from gcloud is rethrown with the permission marker added when its text
 * reports a refusal.
 */
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/diagnostics/audit_log_query.h"
#include "native/src/diagnostics/error_markers.h"
#include "native/src/gcloud/bounded_json.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::ops {
namespace {

// Returns a static empty object when the input is no object or the key is missing or not an
// object, so chained calls such as status under protoPayload always yield a valid reference.
const nlohmann::json& objectAt(const nlohmann::json& object, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  if (!object.is_object()) return empty;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : empty;
}

// Only an integer "code" counts; a missing code, or one given as text or a float, leaves the
// status code unset.
std::optional<int32_t> statusCodeOf(const nlohmann::json& status) {
  const auto it = status.find("code");
  if (it == status.end() || !it->is_number_integer()) return std::nullopt;
  return static_cast<int32_t>(it->get<int64_t>());
}

AuditLogEntry entryFrom(const nlohmann::json& entry) {
  const auto& payload = objectAt(entry, "protoPayload");
  const auto& status = objectAt(payload, "status");
  AuditLogEntry result;
  result.insertId() = gcloud::textOr(entry, "insertId");
  result.timestamp = gcloud::textOr(entry, "timestamp");
  // Entries without a severity read as DEFAULT.
  result.severity = gcloud::textOr(entry, "severity", "DEFAULT");
  result.logName = gcloud::textOr(entry, "logName");
  result.resourceType = gcloud::textOr(objectAt(entry, "resource"), "type");
  result.methodName = gcloud::optionalText(payload, "methodName");
  result.principal =
      gcloud::optionalText(objectAt(payload, "authenticationInfo"), "principalEmail");
  result.statusCode = statusCodeOf(status);
  result.statusMessage = gcloud::optionalText(status, "message");
  result.resourceName = gcloud::optionalText(payload, "resourceName");
  // request is set only when the payload has that key.
  if (const auto request = payload.find("request"); request != payload.end()) {
    result.request = gcloud::shownJson(*request);
  }
  return result;
}

}  // namespace

wire::List<AuditLogEntry> getInstanceAuditLogs(const std::string& projectId,
                                               const std::optional<std::string>& instanceName,
                                               const std::optional<uint32_t>& maxResults,
                                               const std::optional<uint32_t>& hours) {
  const auto arguments =
      diagnostics::auditLogReadArguments(projectId, instanceName, maxResults, hours);
  nlohmann::json entries;
  try {
    entries = gcloud::gcloudJson(arguments);
  } catch (const core::NativeErrorException& e) {
    // Example: a gcloud error "HTTP 403 Forbidden" reaches the application as "PERMISSION_DENIED:
    // HTTP 403 Forbidden".
    throw core::NativeErrorException(diagnostics::withPermissionMarker(e.what()));
  }
  std::vector<AuditLogEntry> result;
  // A result that is not an array gives an empty list.
  if (entries.is_array()) {
    for (const auto& entry : entries) result.push_back(entryFrom(entry));
  }
  return wire::makeList(std::move(result));
}

}  // namespace torvane::native::ops
