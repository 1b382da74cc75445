// Which clients are installed, and the cleanup of the connection files of earlier launches.
#include "native/generated/handlers.h"
#include "native/src/launches/client_catalog.h"
#include "native/src/launches/connection_files.h"

namespace torvane::native::ops {

// Each list keeps catalog order and includes a client when any one of its program names is found
// on PATH.
wire::List<RdpClientType> getAvailableRdpClients() {
  return wire::makeList(launches::installedClients(launches::rdpClients()));
}

wire::List<VncClientType> getAvailableVncClients() {
  return wire::makeList(launches::installedClients(launches::vncClients()));
}

wire::List<DbClientType> getAvailableDbClients() {
  return wire::makeList(launches::installedClients(launches::dbClients()));
}

wire::List<DbClientType> getAvailableClientsForDbType(DatabaseType dbType) {
  // Only the clients that dbClientsFor offers for this type are checked, in its order.
  return wire::makeList(launches::installedClients(launches::dbClientsFor(dbType)));
}

uint32_t cleanupRdpConfigFiles() {
  // Removes the connection files of every ended run, not only RDP ones, and returns how many went.
  return launches::removeEarlierConnectionFiles();
}

}  // namespace torvane::native::ops
