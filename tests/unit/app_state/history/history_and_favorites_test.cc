// The connection history (one entry per instance, 50 at most, 30 days, stored as JSON texts) and
// the favourites (an ordered set of instance keys).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/history/favorites_notifier.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class HistoryTest : public testing::StateFixture {
 protected:
  ConnectionHistoryNotifier& history() { return container().notifier(connectionHistoryProvider); }
  std::vector<ConnectionHistoryEntry> entries() {
    return container().read(connectionHistoryProvider);
  }

  ConnectionHistoryEntry entry(std::string name, std::chrono::system_clock::time_point at,
                               std::string zone = "us-central1-a") {
    return ConnectionHistoryEntry{
        std::move(name), "alpha-project", std::move(zone), "ssh", at, true};
  }

  Texts storedHistory() {
    const auto stored = store_.stored(plugins::preference_keys::kConnectionHistory);
    return stored ? std::get<Texts>(*stored) : Texts{};
  }

  std::string storedAt(std::chrono::system_clock::time_point at, const std::string& name,
                       const std::string& extra = R"(,"success":true)") {
    return R"({"instanceName":")" + name +
           R"(","projectId":"alpha-project","zone":"us-central1-a","connectionType":"ssh","timestamp":")" +
           formatLocalTimestamp(at) + "\"" + extra + "}";
  }
};

// The expected text pins the stored form: compact JSON with no spaces, fields in a fixed order,
// and a timestamp with millisecond digits.
TEST_F(HistoryTest, AnEntryIsStoredAsCompactJsonInFieldOrder) {
  const auto at = parseTimestamp("2025-03-07T14:05:09.120").value();
  await(history().addEntry(entry("web-1", at)));
  EXPECT_EQ(
      storedHistory(),
      Texts{R"({"instanceName":"web-1","projectId":"alpha-project","zone":"us-central1-a",)"
            R"("connectionType":"ssh","timestamp":"2025-03-07T14:05:09.120","success":true})"});
  // formatLocalTimestamp keeps sub-millisecond precision: 120 ms plus 450 µs prints six fractional
  // digits, ".120450", while the stored entry above shows three.
  EXPECT_EQ(formatLocalTimestamp(at + 450us), "2025-03-07T14:05:09.120450");
}

// Duplicates are matched by uniqueKey (project:zone:name), not by name. The third add replaces the
// first web-1 and moves it to the front even though it is an hour older. The zone-changed web-1 is
// a separate entry.
TEST_F(HistoryTest, EachInstanceKeepsOnlyItsNewestEntryFirst) {
  const auto now = clock_.now();
  await(history().addEntry(entry("web-1", now)));
  await(history().addEntry(entry("web-2", now)));
  await(history().addEntry(entry("web-1", now - 1h)));
  await(history().addEntry(entry("web-1", now, "europe-west1-b")));
  // Expected order after the four adds, newest first: web-1 in europe-west1-b (fourth add), web-1
  // in us-central1-a (third add, replacing the first), then web-2.
  const auto list = entries();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].uniqueKey(), "alpha-project:europe-west1-b:web-1");
  EXPECT_EQ(list[1].uniqueKey(), "alpha-project:us-central1-a:web-1");
  EXPECT_EQ(list[1].timestamp, now - 1h) << "the new entry wins even when it is older";
  EXPECT_EQ(list[2].instanceName, "web-2");
}

// vm-0 to vm-50 are 51 distinct keys, so only 50 are kept. vm-0, the last in list order, is
// dropped, leaving vm-50 first and vm-1 last, and the stored texts are trimmed to match.
TEST_F(HistoryTest, TheFiftyFirstInstanceDropsTheLastInListOrder) {
  for (int n = 0; n <= 50; ++n) {
    await(history().addEntry(entry("vm-" + std::to_string(n), clock_.now())));
  }
  const auto list = entries();
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().instanceName, "vm-50");
  EXPECT_EQ(list.back().instanceName, "vm-1");
  EXPECT_EQ(storedHistory().size(), 50u);
}

// Of the seven stored texts only "recent" and "no-success" survive. "expired" is older than 30
// days, "success-as-text" has a non-boolean success, and the rest do not read as entries. A
// missing success reads as true, and 1 h ago sorts before 29 days ago.
TEST_F(HistoryTest, LoadingKeepsThirtyDaysOfReadableEntriesNewestFirst) {
  const auto now = clock_.now();
  store_.put(
      plugins::preference_keys::kConnectionHistory,
      Texts{
          storedAt(now - 29 * 24h, "recent"),
          storedAt(now - 31 * 24h, "expired"),
          storedAt(now - 1h, "no-success", ""),
          storedAt(now, "success-as-text", R"(,"success":"yes")"),
          R"({"instanceName":"no-zone","projectId":"p","connectionType":"ssh","timestamp":"2026-01-01T00:00:00.000"})",
          "not json",
          "[1,2]",
      });
  restart();
  // The read starts the asynchronous load, and pumpUntil runs the loop until the loaded list
  // arrives.
  container().read(connectionHistoryProvider);
  pumpUntil([&] { return !entries().empty(); });
  const auto list = entries();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].instanceName, "no-success");
  EXPECT_TRUE(list[0].success);
  EXPECT_EQ(list[1].instanceName, "recent");
}

// The add runs before the load has finished, yet it must not replace the stored history: the new
// entry goes in front of the loaded one.
TEST_F(HistoryTest, AnEntryAddedDuringTheLoadJoinsTheStoredOnes) {
  store_.put(plugins::preference_keys::kConnectionHistory,
             Texts{storedAt(clock_.now() - 1h, "stored")});
  restart();
  await(history().addEntry(entry("new", clock_.now())));
  const auto list = entries();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].instanceName, "new");
  EXPECT_EQ(list[1].instanceName, "stored");
}

// Clearing deletes the preference key itself rather than writing an empty list.
TEST_F(HistoryTest, ClearingRemovesTheKey) {
  await(history().addEntry(entry("web-1", clock_.now())));
  await(history().clearHistory());
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(store_.holds(plugins::preference_keys::kConnectionHistory));
}

// While writes fail, both the add and the clear report an error and the list is not changed, so it
// keeps matching the single stored text.
TEST_F(HistoryTest, AFailedWriteFailsTheChangeAndTheListStaysWhatIsStored) {
  await(history().addEntry(entry("web-1", clock_.now())));
  store_.failWrites(true);
  auto adding = torvane::testing::awaitFuture(history().addEntry(entry("web-2", clock_.now())));
  EXPECT_TRUE(adding.hasError());
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].instanceName, "web-1");
  EXPECT_TRUE(torvane::testing::awaitFuture(history().clearHistory()).hasError());
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(storedHistory().size(), 1u);
}

// A stored value of the wrong type (a string where a list is expected) blocks every change: adds
// and clears fail and no write happens at all, so the value is kept as it was.
TEST_F(HistoryTest, AStoredHistoryThatCannotBeReadIsNeverWrittenOver) {
  store_.put(plugins::preference_keys::kConnectionHistory, std::string("not a list"));
  restart();
  EXPECT_TRUE(
      torvane::testing::awaitFuture(history().addEntry(entry("web-1", clock_.now()))).hasError());
  EXPECT_TRUE(torvane::testing::awaitFuture(history().clearHistory()).hasError());
  EXPECT_EQ(store_.stored(plugins::preference_keys::kConnectionHistory),
            services::Preferences::Value(std::string("not a list")));
  EXPECT_EQ(store_.writes(), 0);
}

// Each type maps to its upper-case label, and mixed-case "Rdp" gives the same label as "rdp".
TEST(ConnectionHistoryEntryTest, TypeLabels) {
  ConnectionHistoryEntry entry;
  for (const auto& [type, label] :
       std::vector<std::pair<std::string, std::string>>{{"rdp", "RDP"},
                                                        {"ssh", "SSH"},
                                                        {"vnc", "VNC"},
                                                        {"sftp", "SFTP"},
                                                        {"mosh", "MOSH"},
                                                        {"Rdp", "RDP"}}) {
    entry.connectionType = type;
    EXPECT_EQ(entry.typeLabel(), label) << type;
  }
}

class FavoritesTest : public testing::StateFixture {
 protected:
  FavoritesNotifier& favorites() { return container().notifier(favoritesProvider); }
  Texts keys() { return container().read(favoritesProvider); }
};

// The stored duplicate "p:z:a" collapses to one on load. Toggling removes it, and toggling again
// appends it after "p:z:b", not at its old place. The stored value then equals the in-memory
// order.
TEST_F(FavoritesTest, ToggleAddsAtTheEndAndRemovesAndStoresTheSet) {
  store_.put(plugins::preference_keys::kFavoriteVms, Texts{"p:z:a", "p:z:b", "p:z:a"});
  restart();
  await(favorites().toggle("p:z:a"));
  EXPECT_EQ(keys(), Texts{"p:z:b"});
  await(favorites().toggle("p:z:a"));
  EXPECT_EQ(keys(), (Texts{"p:z:b", "p:z:a"}));
  EXPECT_EQ(store_.stored(plugins::preference_keys::kFavoriteVms),
            services::Preferences::Value(Texts{"p:z:b", "p:z:a"}));
}

// Failed toggles, whether adding or removing, leave the set as stored. After writes recover, the
// next toggle builds on the stored set only, so no trace of "p:z:b" appears.
TEST_F(FavoritesTest, AFailedWriteFailsTheToggleAndTheSetStaysWhatIsStored) {
  await(favorites().toggle("p:z:a"));
  store_.failWrites(true);
  EXPECT_TRUE(torvane::testing::awaitFuture(favorites().toggle("p:z:b")).hasError());
  EXPECT_EQ(keys(), Texts{"p:z:a"});
  EXPECT_TRUE(torvane::testing::awaitFuture(favorites().toggle("p:z:a")).hasError());
  EXPECT_EQ(keys(), Texts{"p:z:a"});

  store_.failWrites(false);
  await(favorites().toggle("p:z:c"));
  EXPECT_EQ(keys(), (Texts{"p:z:a", "p:z:c"})) << "a failed toggle leaves nothing behind";
  EXPECT_EQ(store_.stored(plugins::preference_keys::kFavoriteVms),
            services::Preferences::Value(Texts{"p:z:a", "p:z:c"}));
}

// A single string where a list is expected is unreadable: the toggle fails, the set reads as
// empty, and the stored string is left untouched.
TEST_F(FavoritesTest, StoredFavouritesThatCannotBeReadAreNeverWrittenOver) {
  store_.put(plugins::preference_keys::kFavoriteVms, std::string("p:z:a"));
  restart();
  EXPECT_TRUE(torvane::testing::awaitFuture(favorites().toggle("p:z:b")).hasError());
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(store_.stored(plugins::preference_keys::kFavoriteVms),
            services::Preferences::Value(std::string("p:z:a")));
}

}  // namespace
}  // namespace torvane::app::state
