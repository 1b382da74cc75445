// The query of the audit log read, built only from validated values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::native::diagnostics {

inline constexpr uint32_t kDefaultAuditEntries = 100;
inline constexpr uint32_t kMaxAuditEntries = 1000;
inline constexpr uint32_t kDefaultAuditHours = 24;
// The audit logs are kept for 400 days; a longer span would ask for nothing more.
inline constexpr uint32_t kMaxAuditHours = 400 * 24;

// The arguments of `gcloud logging read`, after checking every value.
std::vector<std::string> auditLogReadArguments(const std::string& projectId,
                                               const std::optional<std::string>& instanceName,
                                               const std::optional<uint32_t>& maxResults,
                                               const std::optional<uint32_t>& hours);

}  // namespace torvane::native::diagnostics
