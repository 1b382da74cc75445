/*
 * Fixed catalogs of remote desktop, VNC and database clients, each entry pairing a client kind
 * with the program names to look for, in order. Each catalog is built once as a function-local
 * static and returned by reference. dbClientsFor copies entries out of the database catalog in an
 * order chosen per database type.
 */
#include "native/src/launches/client_catalog.h"

#include <algorithm>

namespace torvane::native::launches {

// The order of the list is the order chooseClient and installedClients walk.
const std::vector<ClientPrograms<RdpClientType>>& rdpClients() {
  // The Windows client never exists here; it is left out rather than looked for.
  static const std::vector<ClientPrograms<RdpClientType>> clients{
      {RdpClientType::remmina, {"remmina"}},
      {RdpClientType::freeRdp, {"xfreerdp3", "xfreerdp"}},
      {RdpClientType::krdc, {"krdc"}},
      {RdpClientType::gnomeConnections, {"gnome-connections"}},
  };
  return clients;
}

const std::vector<ClientPrograms<VncClientType>>& vncClients() {
  static const std::vector<ClientPrograms<VncClientType>> clients{
      {VncClientType::remmina, {"remmina"}},
      {VncClientType::tigerVnc, {"xtigervncviewer", "vncviewer"}},
      {VncClientType::krdc, {"krdc"}},
      {VncClientType::vinagre, {"vinagre"}},
  };
  return clients;
}

const std::vector<ClientPrograms<DbClientType>>& dbClients() {
  static const std::vector<ClientPrograms<DbClientType>> clients{
      {DbClientType::dBeaver, {"dbeaver", "dbeaver-ce"}},
      {DbClientType::mySqlWorkbench, {"mysql-workbench"}},
      {DbClientType::pgAdmin, {"pgadmin4"}},
      {DbClientType::azureDataStudio, {"azuredatastudio"}},
      {DbClientType::redisInsight, {"redisinsight", "redis-insight"}},
      {DbClientType::mongoDbCompass, {"mongodb-compass"}},
  };
  return clients;
}

std::vector<ClientPrograms<DbClientType>> dbClientsFor(DatabaseType type) {
  // A DatabaseType outside the switch leaves `order` empty, and so the result too.
  std::vector<DbClientType> order;
  switch (type) {
    case DatabaseType::mySql:
      order = {DbClientType::mySqlWorkbench, DbClientType::dBeaver};
      break;
    case DatabaseType::postgreSql:
      order = {DbClientType::pgAdmin, DbClientType::dBeaver};
      break;
    case DatabaseType::sqlServer:
      order = {DbClientType::azureDataStudio, DbClientType::dBeaver};
      break;
    case DatabaseType::redis:
      order = {DbClientType::redisInsight};
      break;
    case DatabaseType::mongoDb:
      order = {DbClientType::mongoDbCompass};
      break;
  }
  std::vector<ClientPrograms<DbClientType>> clients;
  for (const auto client : order) {
    // Every kind named in the switch has an entry in dbClients(), so `it` is never the end
    // iterator.
    const auto it = std::find_if(dbClients().begin(), dbClients().end(),
                                 [&](const auto& c) { return c.client == client; });
    // Copies the whole entry, program names included; PostgreSQL, for example, yields pgAdmin,
    // then DBeaver.
    clients.push_back(*it);
  }
  return clients;
}

}  // namespace torvane::native::launches
