// Database client launches: the choice of client, and what it is given.
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/native/launches/fake_clients.h"

namespace torvane::native::launches {
namespace {

// A PostgreSQL connection to a forwarded local port; tests change dbType and username on the
// returned copy to reuse the other fields.
DbConnectionSettings postgres(std::optional<DbClientType> preferred) {
  DbConnectionSettings settings;
  settings.dbType = DatabaseType::postgreSql;
  settings.host = "127.0.0.1";
  settings.port = 41000;
  settings.databaseName = "orders";
  settings.username = "app";
  settings.instanceName = "vm-db";
  settings.preferredClient = preferred;
  return settings;
}

// Without a preferred client the first installed one that fits the database is taken, with the
// fallback flag false. DBeaver gets one "-con" argument of pipe-separated key=value pairs, its
// name taken from instanceName.
TEST(DbLaunchTest, AutoTakesTheFirstInstalledClientForTheDatabase) {
  testing::FakeClients clients;
  clients.install("dbeaver");

  const DbLaunchResult result = ops::launchDb(postgres(std::nullopt));

  EXPECT_EQ(result, (DbLaunchResult{DbClientType::dBeaver, false}));
  ASSERT_TRUE(clients.waitForRun("dbeaver"));
  EXPECT_EQ(clients.argv("dbeaver"),
            (std::vector<std::string>{
                "-con",
                "driver=postgresql|host=127.0.0.1|port=41000|name=vm-db|openConsole=true|"
                "database=orders|user=app"}));
}

// The preferred pgAdmin is absent, so DBeaver is used and the second field, the fallback flag,
// turns true.
TEST(DbLaunchTest, AMissingPreferredClientFallsBack) {
  testing::FakeClients clients;
  clients.install("dbeaver");

  EXPECT_EQ(ops::launchDb(postgres(DbClientType::pgAdmin)),
            (DbLaunchResult{DbClientType::dBeaver, true}));
}

// MySQL Workbench is installed and preferred, but it cannot open PostgreSQL, so the launch throws
// instead of starting it.
TEST(DbLaunchTest, AClientThatCannotOpenTheDatabaseIsNotUsed) {
  testing::FakeClients clients;
  clients.install("mysql-workbench");

  EXPECT_THROW(ops::launchDb(postgres(DbClientType::mySqlWorkbench)), core::NativeErrorException);
}

// A username starting with "--" could be taken as a command-line option by the client, so the
// launch is refused before anything starts.
TEST(DbLaunchTest, ValuesThatAClientCouldReadAsOptionsAreRefused) {
  testing::FakeClients clients;
  clients.install("mongodb-compass");
  auto settings = postgres(std::nullopt);
  settings.dbType = DatabaseType::mongoDb;
  settings.username = "--eval=1";

  EXPECT_THROW(ops::launchDb(settings), core::NativeErrorException);
}

// The '@' in the username becomes %40 so it cannot end the user part of the URI; host, port and
// database name follow in the usual order.
TEST(DbLaunchTest, TheConnectionIsEncodedIntoTheClientsUri) {
  testing::FakeClients clients;
  clients.install("mongodb-compass");
  auto settings = postgres(std::nullopt);
  settings.dbType = DatabaseType::mongoDb;
  settings.username = "a@b";

  ops::launchDb(settings);

  ASSERT_TRUE(clients.waitForRun("mongodb-compass"));
  EXPECT_EQ(clients.argv("mongodb-compass"),
            (std::vector<std::string>{"mongodb://a%40b@127.0.0.1:41000/orders"}));
}

}  // namespace
}  // namespace torvane::native::launches
