// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// No count is ever returned. The caller gets the exception instead of zero, which keeps "nothing
// was cleaned up" apart from "cleanup cannot run".
uint32_t cleanupRdpConfigFiles() { notAvailable("cleanupRdpConfigFiles"); }
wire::List<DbClientType> getAvailableClientsForDbType(DatabaseType) { notAvailable("getAvailableClientsForDbType"); }
wire::List<DbClientType> getAvailableDbClients() { notAvailable("getAvailableDbClients"); }
wire::List<RdpClientType> getAvailableRdpClients() { notAvailable("getAvailableRdpClients"); }
wire::List<VncClientType> getAvailableVncClients() { notAvailable("getAvailableVncClients"); }
// The settings are taken by reference and never read, so no client is started whatever they hold.
DbLaunchResult launchDb(const DbConnectionSettings&) { notAvailable("launchDb"); }
RdpLaunchResult launchRdp(uint16_t, const std::string&, const RdpSettings&) { notAvailable("launchRdp"); }
void launchSsh(const std::string&, const std::string&, const std::string&) { notAvailable("launchSsh"); }
VncLaunchResult launchVnc(uint16_t, const std::string&, const VncSettings&) { notAvailable("launchVnc"); }

}  // namespace torvane::native::ops
