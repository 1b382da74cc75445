// Which clients count as installed: the programs found on PATH.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "tests/native/launches/fake_clients.h"

namespace torvane::native::launches {
namespace {

// Unwraps the wire list by dereference into a plain vector, so each result compares with a
// std::vector literal of client types.
template <class T>
std::vector<T> items(const wire::List<T>& list) {
  return *list;
}

// FakeClients leaves only the fake gcloud on PATH, so every list must come back empty, the
// per-database one included.
TEST(ClientListTest, NothingInstalledListsNothing) {
  testing::FakeClients clients;

  EXPECT_TRUE(ops::getAvailableRdpClients()->empty());
  EXPECT_TRUE(ops::getAvailableVncClients()->empty());
  EXPECT_TRUE(ops::getAvailableDbClients()->empty());
  EXPECT_TRUE(ops::getAvailableClientsForDbType(DatabaseType::mySql)->empty());
}

// The expected orders differ from the install order: xfreerdp3 is installed first yet freeRdp
// comes after remmina, so the listing follows the fallback order, and xfreerdp3 alone counts as
// FreeRDP.
TEST(ClientListTest, ListsTheInstalledClientsInFallbackOrder) {
  testing::FakeClients clients;
  for (const char* program :
       {"xfreerdp3", "remmina", "vncviewer", "pgadmin4", "dbeaver", "mongodb-compass"}) {
    clients.install(program);
  }

  EXPECT_EQ(items(ops::getAvailableRdpClients()),
            (std::vector<RdpClientType>{RdpClientType::remmina, RdpClientType::freeRdp}));
  EXPECT_EQ(items(ops::getAvailableVncClients()),
            (std::vector<VncClientType>{VncClientType::remmina, VncClientType::tigerVnc}));
  EXPECT_EQ(items(ops::getAvailableDbClients()),
            (std::vector<DbClientType>{DbClientType::dBeaver, DbClientType::pgAdmin,
                                       DbClientType::mongoDbCompass}));
  // Per database the order changes: for PostgreSQL pgAdmin comes before DBeaver, Compass serves
  // only MongoDB, and Redis gets none of the installed clients.
  EXPECT_EQ(items(ops::getAvailableClientsForDbType(DatabaseType::postgreSql)),
            (std::vector<DbClientType>{DbClientType::pgAdmin, DbClientType::dBeaver}));
  EXPECT_EQ(items(ops::getAvailableClientsForDbType(DatabaseType::mongoDb)),
            (std::vector<DbClientType>{DbClientType::mongoDbCompass}));
  EXPECT_TRUE(ops::getAvailableClientsForDbType(DatabaseType::redis)->empty());
}

}  // namespace
}  // namespace torvane::native::launches
