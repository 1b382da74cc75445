// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

bool checkConnectionHealth(const std::string&, uint16_t) { notAvailable("checkConnectionHealth"); }
wire::List<std::string> cleanupDeadConnections() { notAvailable("cleanupDeadConnections"); }
uint64_t measureConnectionLatency(const std::string&, uint16_t) { notAvailable("measureConnectionLatency"); }
uint16_t startConnection(const std::string&, const std::string&, const std::string&, uint16_t) { notAvailable("startConnection"); }
void stopConnection(const std::string&, uint16_t) { notAvailable("stopConnection"); }

}  // namespace torvane::native::ops
