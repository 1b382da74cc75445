// Database profiles: their stored JSON form, the typed port, and the holder's load, changes, ids
// and installed clients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "app/src/state/database_profiles/remote_port.h"
#include "tests/fixtures/app_state/tool_state_fixture.h"

namespace torvane::app::state {
namespace {

using namespace std::chrono_literals;
using Time = DbConnectionProfile::Time;

// Three days before the fake clock's start, so seeded profiles sort older than any profile marked
// used now.
const Time kMonday = async::FakeClock::defaultStart() - 72h;

// Port 5432, database "orders", no username, dBeaver as preferred client, created at kMonday; only
// id, name, last use and type vary.
DbConnectionProfile profile(const std::string& id, const std::string& name, Time lastUsed,
                            DatabaseType type = DatabaseType::postgreSql) {
  return DbConnectionProfile{
      id,      name,    type, 5432, std::string("orders"), std::nullopt, DbClientType::dBeaver,
      kMonday, lastUsed};
}

// The exact text stored for a profile, used both to seed the store and in comparisons.
std::string stored(const DbConnectionProfile& p) {
  return p.toJson().dump();
}

TEST(DbConnectionProfileTest, TheStoredFormHasItsNineKeysInOrder) {
  DbConnectionProfile p = profile("1767225600000", "Orders", kMonday + 1500us);
  p.createdAt = kMonday + 120ms;
  // Times are stored as local time, so the zone is fixed before the expected text is compared.
  setenv("TZ", "UTC", 1);
  tzset();
  // Keys appear in a fixed order, enums are stored as numbers, and the fraction shows as many
  // digits as needed: 120 ms gives .120 and 1500 us gives .001500.
  EXPECT_EQ(stored(p),
            R"({"id":"1767225600000","name":"Orders","databaseType":1,"remotePort":5432,)"
            R"("databaseName":"orders","username":null,"preferredClient":0,)"
            R"("createdAt":"2025-12-29T00:00:00.120","lastUsed":"2025-12-29T00:00:00.001500"})");
  p.preferredClient.reset();
  // An absent preferred client is written as JSON null, not left out.
  EXPECT_EQ(p.toJson()["preferredClient"], nullptr);
}

TEST(DbConnectionProfileTest, ReadingBackWhatWasWrittenGivesTheSameProfile) {
  // The round trip sets the optional fields opposite to profile()'s defaults: username present,
  // database name and preferred client absent.
  DbConnectionProfile p =
      profile("7", "Cache", profileTime(std::chrono::system_clock::now()), DatabaseType::redis);
  p.username = "svc";
  p.databaseName.reset();
  p.preferredClient.reset();
  p.createdAt = profileTime(std::chrono::system_clock::now() - 1h);
  EXPECT_EQ(DbConnectionProfile::fromJson(nlohmann::json::parse(stored(p))), p);
}

struct StoredCase {
  const char* what;
  const char* json;
  bool loads;
};

// preferredClient and databaseName may be missing. Any wrong type, an out-of-range enum, an
// unparsable date, a missing required key, or a non-object rejects the whole profile. For
// preferredClient 5 is accepted and 6 rejected; for databaseType both -1 and 7 are rejected.
TEST(DbConnectionProfileTest, OnlyWellFormedObjectsLoad) {
  const std::string good =
      R"({"id":"1","name":"A","databaseType":0,"remotePort":3306,"databaseName":null,)"
      R"("username":null,"preferredClient":null,"createdAt":"2025-01-01T10:00:00.000",)"
      R"("lastUsed":"2025-01-02T10:00:00.000"})";
  // with and without each change one key of the good object, so every case differs from it in
  // exactly one place.
  const auto with = [&](const std::string& key, const std::string& value) {
    nlohmann::json json = nlohmann::json::parse(good);
    json[key] = nlohmann::json::parse(value);
    return json.dump();
  };
  const auto without = [&](const std::string& key) {
    nlohmann::json json = nlohmann::json::parse(good);
    json.erase(key);
    return json.dump();
  };
  const std::vector<std::pair<std::string, bool>> cases = {
      {good, true},
      {without("preferredClient"), true},
      {without("databaseName"), true},
      {with("preferredClient", "5"), true},
      {with("databaseType", "7"), false},
      {with("databaseType", "-1"), false},
      {with("preferredClient", "6"), false},
      {with("preferredClient", "\"dBeaver\""), false},
      {with("remotePort", "3306.5"), false},
      {with("remotePort", "\"3306\""), false},
      {with("username", "42"), false},
      {with("createdAt", "\"yesterday\""), false},
      {without("lastUsed"), false},
      {without("id"), false},
      {"[1, 2]", false},
  };
  for (const auto& [text, loads] : cases) {
    EXPECT_EQ(DbConnectionProfile::fromJson(nlohmann::json::parse(text)).has_value(), loads)
        << text;
  }
}

// Surrounding whitespace, including a no-break space and a tab, and a leading '+' are accepted.
// Empty, non-numeric or split text and the 14-digit number fall back to 5432, the PostgreSQL
// default. -1 and 99999 come back as typed; isTcpPort is the separate check for 1 to 65535.
TEST(RemotePortTest, TheTypedPortOrTheTypesDefault) {
  const std::vector<std::pair<std::string, long>> cases = {
      {"15432", 15432},
      {" 6379 ", 6379},
      {"\u00a08080\t", 8080},
      {"+22", 22},
      {"", 5432},
      {"abc", 5432},
      {"54 32", 5432},
      {"-1", -1},
      {"99999", 99999},
      {"99999999999999", 5432},
  };
  for (const auto& [text, port] : cases) {
    EXPECT_EQ(remotePortOf(text, DatabaseType::postgreSql), port) << "'" << text << "'";
  }
  for (long port : {1L, 22L, 65535L}) EXPECT_TRUE(isTcpPort(port)) << port;
  for (long port : {0L, -1L, 65536L, 99999L}) EXPECT_FALSE(isTcpPort(port)) << port;
}

class DbProfilesTest : public testing::ToolStateFixture {
 protected:
  DbProfilesNotifier& holder() { return container().notifier(dbProfilesProvider); }
  std::vector<DbConnectionProfile> profiles() { return container().read(dbProfilesProvider); }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const DbConnectionProfile& p : profiles()) out.push_back(p.name);
    return out;
  }
  // Seeds raw texts; callers restart afterwards so the services read them.
  void storeTexts(std::vector<std::string> texts) {
    store_.put(plugins::preference_keys::kDbConnectionProfiles, std::move(texts));
  }
  std::vector<std::string> storedTexts() {
    const auto value = store_.stored(plugins::preference_keys::kDbConnectionProfiles);
    // std::get assumes the key holds a list of strings and throws bad_variant_access otherwise.
    return value ? std::get<std::vector<std::string>>(*value) : std::vector<std::string>{};
  }
  // Reading the provider starts its load, and settle lets the store's reply arrive.
  void loaded() {
    profiles();
    settle();
  }
};

// An absent key loads as an empty list, and loading alone creates no key.
TEST_F(DbProfilesTest, NothingStoredLoadsEmptyAndWritesNothing) {
  loaded();
  EXPECT_TRUE(profiles().empty());
  EXPECT_FALSE(store_.holds(plugins::preference_keys::kDbConnectionProfiles));
}

// Texts that do not parse are skipped on load but stay in the store until the next save; the list
// is sorted newest use first. Removing an unknown id is used here only to force a save.
TEST_F(DbProfilesTest, TheStoredListLoadsNewestUseFirstAndSkipsWhatDoesNotRead) {
  storeTexts({stored(profile("1", "Monday", kMonday)), "{not json",
              stored(profile("2", "Wednesday", kMonday + 48h)),
              R"({"id":"9","name":"Bad","databaseType":7})",
              stored(profile("3", "Tuesday", kMonday + 24h))});
  restart();
  loaded();
  EXPECT_EQ(names(), (std::vector<std::string>{"Wednesday", "Tuesday", "Monday"}));
  EXPECT_EQ(storedTexts().size(), 5u) << "a load rewrites nothing";

  await(holder().removeProfile("none"));
  EXPECT_EQ(storedTexts().size(), 3u) << "the next save drops what did not read";
}

// Names match case-sensitively. A repeated name keeps its position, takes the new fields, and gets
// its last use set to the clock's now.
TEST_F(DbProfilesTest, ANewNameGoesFirstAndTheSameNameIsReplacedInItsPlace) {
  storeTexts({stored(profile("1", "A", kMonday + 2h)), stored(profile("2", "B", kMonday + 1h))});
  restart();
  loaded();
  await(holder().addProfile(profile("3", "C", kMonday)));
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "A", "B"}));

  DbConnectionProfile again = profile("4", "A", kMonday, DatabaseType::mongoDb);
  await(holder().addProfile(again));
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(profiles()[1].databaseType, DatabaseType::mongoDb);
  EXPECT_EQ(profiles()[1].lastUsed, profileTime(clock_.now())) << "replaced means used now";

  await(holder().addProfile(profile("5", "a", kMonday)));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "C", "A", "B"})) << "names are case-sensitive";
  EXPECT_EQ(storedTexts().size(), 4u);
}

// markUsed updates lastUsed without moving the profile in memory; the order follows lastUsed only
// when the list is loaded again. An unknown id fails with GenericFailure.
TEST_F(DbProfilesTest, MarkingUsedKeepsThePlaceUntilTheNextStart) {
  storeTexts({stored(profile("1", "A", kMonday + 3h)), stored(profile("2", "B", kMonday + 2h)),
              stored(profile("3", "C", kMonday + 1h))});
  restart();
  loaded();
  await(holder().markUsed("3"));
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(profiles()[2].lastUsed, profileTime(clock_.now()));
  restart();
  loaded();
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "A", "B"}));

  EXPECT_THROW(await(holder().markUsed("404")), async::GenericFailure);
}

// Every removal writes, even when nothing changes. Removing the last profile stores an empty list
// rather than erasing the key.
TEST_F(DbProfilesTest, RemovingAnUnknownIdChangesNothingButStillStores) {
  loaded();
  await(holder().addProfile(profile("1", "Only", kMonday)));
  const int writes = store_.writes();
  await(holder().removeProfile("9"));
  EXPECT_EQ(names(), std::vector<std::string>{"Only"});
  EXPECT_EQ(store_.writes(), writes + 1);
  await(holder().removeProfile("1"));
  EXPECT_TRUE(storedTexts().empty());
  EXPECT_TRUE(store_.holds(plugins::preference_keys::kDbConnectionProfiles))
      << "an empty list is stored";
}

// There is no loaded() before the add, so the add must wait for the load; otherwise it would
// overwrite the stored profile.
TEST_F(DbProfilesTest, AProfileSavedBeforeTheLoadEndsKeepsTheStoredOnes) {
  storeTexts({stored(profile("1", "Stored", kMonday))});
  restart();
  auto adding = holder().addProfile(profile("2", "New", kMonday));
  await(adding);
  EXPECT_EQ(names(), (std::vector<std::string>{"New", "Stored"}));
  EXPECT_EQ(storedTexts().size(), 2u);
}

// A change reaches memory only after the store accepts it. While writes fail, add, remove and
// markUsed all throw, and the list and lastUsed stay as loaded. The failed add does not come back
// in the next successful save.
TEST_F(DbProfilesTest, AFailingStoreReachesTheCallerAndOnlyWhatWasStoredIsListed) {
  storeTexts({stored(profile("1", "Stored", kMonday))});
  restart();
  loaded();
  store_.failWrites(true);
  auto adding = holder().addProfile(profile("2", "New", kMonday));
  EXPECT_EQ(names(), std::vector<std::string>{"Stored"}) << "not listed before it is stored";
  EXPECT_ANY_THROW(await(adding));
  EXPECT_EQ(names(), std::vector<std::string>{"Stored"});
  EXPECT_ANY_THROW(await(holder().removeProfile("1")));
  EXPECT_ANY_THROW(await(holder().markUsed("1")));
  EXPECT_EQ(names(), std::vector<std::string>{"Stored"});
  EXPECT_EQ(profiles()[0].lastUsed, kMonday);

  store_.failWrites(false);
  await(holder().addProfile(profile("3", "Later", kMonday)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Later", "Stored"})) << "the failed one is gone";
  EXPECT_EQ(storedTexts().size(), 2u);
}

// Three changes are started without waiting. Each must build on the previous one's result, so that
// none overwrites another.
TEST_F(DbProfilesTest, ChangesMadeTogetherAreAllKept) {
  loaded();
  auto first = holder().addProfile(profile("1", "A", kMonday));
  auto second = holder().addProfile(profile("2", "B", kMonday));
  auto third = holder().removeProfile("1");
  await(first);
  await(second);
  await(third);
  EXPECT_EQ(names(), std::vector<std::string>{"B"});
  EXPECT_EQ(storedTexts().size(), 1u);
}

// A value of the wrong type under the key makes the add fail and is left in the store as it was.
TEST_F(DbProfilesTest, AStoredListThatCannotBeReadIsNeverWrittenOver) {
  store_.put(plugins::preference_keys::kDbConnectionProfiles, std::string("not a list"));
  restart();
  EXPECT_ANY_THROW(await(holder().addProfile(profile("1", "A", kMonday))));
  EXPECT_TRUE(profiles().empty());
  EXPECT_EQ(store_.stored(plugins::preference_keys::kDbConnectionProfiles),
            services::Preferences::Value(std::string("not a list")));
}

// Ids are the clock's milliseconds since the epoch, moved past any id in the list and past the
// last one handed out. Before the load ends, the list is unknown, so the id can clash with a
// stored one; the add must still leave the two ids distinct.
TEST_F(DbProfilesTest, NoTwoProfilesShareAnId) {
  const long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch())
          .count();
  storeTexts({stored(profile(std::to_string(now), "Stored", kMonday))});
  restart();
  loaded();
  const std::string first = holder().newProfileId();
  const std::string second = holder().newProfileId();
  EXPECT_EQ(first, std::to_string(now + 1)) << "an id the list holds is skipped";
  EXPECT_EQ(second, std::to_string(now + 2)) << "two saves in the same millisecond";

  restart();
  const std::string early = holder().newProfileId();
  ASSERT_EQ(early, std::to_string(now)) << "the list is not there yet";
  await(holder().addProfile(profile(early, "Early", kMonday)));
  ASSERT_EQ(names(), (std::vector<std::string>{"Early", "Stored"}));
  EXPECT_NE(profiles()[0].id, profiles()[1].id);
}

// Results are cached per database type for the run: a second PostgreSQL read makes no new call. A
// fault for Redis yields an empty list that is kept even after a good answer is programmed.
TEST_F(DbProfilesTest, InstalledClientsAreAskedOncePerTypeAndEmptyOnFailure) {
  answer("getAvailableClientsForDbType",
         wire::makeList<DbClientType>({DbClientType::pgAdmin, DbClientType::dBeaver}));
  auto postgres = container().readFuture(availableClientsForDbProvider(DatabaseType::postgreSql));
  EXPECT_EQ(await(postgres),
            (std::vector<DbClientType>{DbClientType::pgAdmin, DbClientType::dBeaver}));
  EXPECT_EQ(std::get<0>(sent<DatabaseType>("getAvailableClientsForDbType")),
            DatabaseType::postgreSql);
  await(container().readFuture(availableClientsForDbProvider(DatabaseType::postgreSql)));
  EXPECT_EQ(calls("getAvailableClientsForDbType"), 1);

  answerFault("getAvailableClientsForDbType", "probe crashed");
  EXPECT_TRUE(
      await(container().readFuture(availableClientsForDbProvider(DatabaseType::redis))).empty());
  answer("getAvailableClientsForDbType", wire::makeList<DbClientType>({DbClientType::dBeaver}));
  EXPECT_TRUE(
      await(container().readFuture(availableClientsForDbProvider(DatabaseType::redis))).empty())
      << "kept for the rest of the run";
}

}  // namespace
}  // namespace torvane::app::state
