// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

wire::List<AuditLogEntry> getInstanceAuditLogs(const std::string&, const std::optional<std::string>&, const std::optional<uint32_t>&, const std::optional<uint32_t>&) { notAvailable("getInstanceAuditLogs"); }
VmDiagnostics getInstanceDiagnostics(const std::string&, const std::string&, const std::string&) { notAvailable("getInstanceDiagnostics"); }
SerialPortOutput getSerialOutput(const std::string&, const std::string&, const std::string&, uint8_t, const std::optional<int64_t>&) { notAvailable("getSerialOutput"); }

}  // namespace torvane::native::ops
