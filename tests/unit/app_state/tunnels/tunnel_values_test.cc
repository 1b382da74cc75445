// The tunnel table's values: keys, back-off, the texts of uptime and last check, the table and its
// counts.
#include <gtest/gtest.h>

#include <tuple>

#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/tunnel_stats.h"
#include "platform/ui/texts.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"

namespace torvane::app::state {
namespace {

using std::chrono::seconds;

// A default state with only its status set, so each case controls just the field it checks.
TunnelState withStatus(TunnelStatus status) {
  TunnelState s;
  s.status = status;
  return s;
}

TunnelState connectedAt(TimePoint at) {
  TunnelState s = withStatus(TunnelStatus::connected);
  s.connectedAt = at;
  return s;
}

// A key joins project, zone, instance name and port with colons; parsing splits it back, and the
// instance's own key is the first three parts.
TEST(TunnelKey, NamesTheProjectZoneInstanceAndPort) {
  EXPECT_EQ(makeTunnelKey({"alpha", "europe-west1-b", "vm"}, 3389), "alpha:europe-west1-b:vm:3389");
  const auto parsed = parseTunnelKey("alpha:europe-west1-b:web-1:22");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->instance, (InstanceRef{"alpha", "europe-west1-b", "web-1"}));
  EXPECT_EQ(parsed->port, 22);
  EXPECT_EQ(parsed->instance.key() + ":22", "alpha:europe-west1-b:web-1:22");
}

// Each rejected string either has other than four parts, as with the five-part last one, or a port
// that is empty, non-numeric or followed by extra characters.
TEST(TunnelKey, ParsesOnlyFourPartsWithAnIntegerPort) {
  for (const char* bad : {"web-1", "web-1:22", "z:web-1:22", "p:z:web-1:ssh",
                          "p:z:web-1:", "p:z:web-1:22x", "x:p:z:web-1:22"}) {
    EXPECT_FALSE(parseTunnelKey(bad)) << bad;
  }
}

// Matching needs the full instance key followed by a colon, so "web" does not claim "web-2" and a
// different project or zone never matches.
TEST(TunnelKey, AnInstancesTunnelsAreThoseUnderItsInstanceKeyAndAColon) {
  const InstanceRef web{"p", "z", "web"};
  EXPECT_TRUE(isTunnelKeyOf("p:z:web:22", web));
  EXPECT_TRUE(isTunnelKeyOf("p:z:web:3389", web));
  EXPECT_FALSE(isTunnelKeyOf("p:z:web-2:22", web));
  EXPECT_FALSE(isTunnelKeyOf("q:z:web:22", web)) << "a namesake in another project";
  EXPECT_FALSE(isTunnelKeyOf("p:y:web:22", web)) << "a namesake in another zone";
}

TEST(TunnelState, BackoffDoublesUpToThirtyTwoSeconds) {
  // The delay is 2 raised to attempts plus one seconds: 0 gives 2, 3 gives 16, 4 gives 32, and 7
  // stays capped at 32.
  const std::vector<std::pair<int, int>> cases{{0, 2}, {1, 4}, {2, 8}, {3, 16}, {4, 32}, {7, 32}};
  for (auto [attempts, delay] : cases) {
    TunnelState s = withStatus(TunnelStatus::reconnecting);
    s.reconnectAttempts = attempts;
    EXPECT_EQ(s.nextBackoffDelay(), seconds(delay)) << attempts;
  }
}

// Stepping keeps the tunnel's identity and connection fields and clears every per-step field; the
// attempts counter goes back to 0 and the limit reads 5.
TEST(TunnelState, AStepKeepsWhereTheTunnelLeadsAndDropsWhatBelongedToTheLastStep) {
  TunnelState before = connectedAt(TimePoint{} + seconds(5));
  before.localPort = 40001;
  before.remotePort = 22;
  before.autoReconnect = false;
  before.projectId = "proj-a";
  before.zone = "zone-a";
  before.errorMessage = "Launch Failed: boom";
  before.errorCode = "PERMISSION_DENIED";
  before.lastHealthCheck = TimePoint{} + seconds(9);
  before.reconnectAttempts = 3;
  before.nextRetryAt = TimePoint{} + seconds(12);
  before.latencyMs = 40;

  const TunnelState after = before.steppedTo(TunnelStatus::reconnecting);
  EXPECT_EQ(after.status, TunnelStatus::reconnecting);
  EXPECT_EQ(after.localPort, 40001);
  EXPECT_EQ(after.remotePort, 22);
  EXPECT_EQ(after.connectedAt, before.connectedAt);
  EXPECT_FALSE(after.autoReconnect);
  EXPECT_EQ(after.projectId, "proj-a");
  EXPECT_EQ(after.zone, "zone-a");
  EXPECT_FALSE(after.errorMessage);
  EXPECT_FALSE(after.errorCode);
  EXPECT_FALSE(after.lastHealthCheck);
  EXPECT_EQ(after.reconnectAttempts, 0);
  EXPECT_EQ(after.maxReconnectAttempts, 5);
  EXPECT_FALSE(after.nextRetryAt);
  EXPECT_FALSE(after.latencyMs);
}

TEST(TunnelState, EachStatusIsShownAsItsWord) {
  const std::vector<std::pair<TunnelStatus, const char*>> cases{
      {TunnelStatus::connecting, "connecting"},
      {TunnelStatus::connected, "connected"},
      {TunnelStatus::error, "error"},
      {TunnelStatus::reconnecting, "reconnecting"}};
  for (const auto& [status, word] : cases) EXPECT_EQ(tunnelStatusText(status), word);
}

// The text as the Spanish catalogue gives it.
template <typename Text>
std::string inSpanish(Text text) {
  ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  ui::setActiveLanguage("es");
  std::string shown = text();
  // The source language is restored before returning so that English expectations later in the
  // same test still see English texts.
  ui::setActiveLanguage(ui::kSourceLanguage);
  return shown;
}

// 45 s shows only seconds, 61 s shows "1m 1s", and 3725 s (1 h 2 min 5 s) shows "1h 2m", so
// seconds are dropped once hours appear; a tunnel that is not connected has no uptime text.
TEST(TunnelState, UptimeTexts) {
  const TimePoint start{};
  const TunnelState s = connectedAt(start);
  EXPECT_EQ(s.uptime(start + seconds(45)), "45s");
  EXPECT_EQ(s.uptime(start + seconds(61)), "1m 1s");
  EXPECT_EQ(inSpanish([&] { return s.uptime(start + seconds(3725)); }), "1h 2m");
  EXPECT_EQ(withStatus(TunnelStatus::error).uptime(start), "N/A");
  EXPECT_EQ(inSpanish([&] { return withStatus(TunnelStatus::error).uptime(start); }), "N/D");
}

// Under a minute reads as just now, then whole minutes, then whole hours; with no last check
// recorded the text is "Never" in either language.
TEST(TunnelState, LastCheckTexts) {
  const TimePoint check{};
  TunnelState s = withStatus(TunnelStatus::connected);
  s.lastHealthCheck = check;
  const std::vector<std::tuple<TimePoint, const char*, const char*>> cases{
      {check + seconds(59), "Just now", "Ahora mismo"},
      {check + std::chrono::minutes(5), "5m ago", "hace 5 min"},
      {check + std::chrono::hours(2), "2h ago", "hace 2 h"},
  };
  for (const auto& [now, english, spanish] : cases) {
    EXPECT_EQ(s.lastCheckRelative(now), english);
    // The init-capture copies the loop's binding into the lambda.
    EXPECT_EQ(inSpanish([&, now = now] { return s.lastCheckRelative(now); }), spanish);
  }
  EXPECT_EQ(withStatus(TunnelStatus::error).lastCheckRelative(check), "Never");
  EXPECT_EQ(inSpanish([&] { return withStatus(TunnelStatus::error).lastCheckRelative(check); }),
            "Nunca");
}

// Re-adding an existing key replaces it at its old index, while removing a key and adding it again
// moves it to the end, here index 1.
TEST(TunnelTable, ReplacesInPlaceAndAppendsARemovedKeyAtTheEnd) {
  TunnelTable t = TunnelTable()
                      .with("a:22", withStatus(TunnelStatus::connected))
                      .with("b:22", withStatus(TunnelStatus::connected))
                      .with("a:22", withStatus(TunnelStatus::error));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.entries()[0].first, "a:22");
  EXPECT_EQ(t.entries()[0].second->status, TunnelStatus::error);
  t = t.without("a:22").with("a:22", withStatus(TunnelStatus::connecting));
  EXPECT_EQ(t.entries()[1].first, "a:22");
}

// Rewriting an entry with an equal status still yields an unequal table, so equality goes by the
// stored entries and not by comparing their fields.
TEST(TunnelTable, AnyRewrittenEntryMakesADifferentTable) {
  const TunnelTable t = TunnelTable().with("a:22", withStatus(TunnelStatus::connected));
  EXPECT_EQ(t, t);
  EXPECT_NE(t, t.with("a:22", withStatus(TunnelStatus::connected)));
}

TEST(TunnelStats, CountsByStatusAndSortsOldestFirst) {
  // Real clock times are used so that both connected entries fall after the default time given to
  // entries without a connection time.
  const TimePoint base = std::chrono::system_clock::now();
  const TunnelTable t = TunnelTable()
                            .with("c:22", withStatus(TunnelStatus::connecting))
                            .with("n:22", connectedAt(base))
                            .with("o:22", connectedAt(base - seconds(60)))
                            .with("e:22", withStatus(TunnelStatus::error));
  const TunnelStats stats = computeTunnelStats(t);
  // The connecting entry adds to the total only; it is not counted as connected, errored or
  // reconnecting.
  EXPECT_EQ(stats.total, 4);
  EXPECT_EQ(stats.connected, 2);
  EXPECT_EQ(stats.errors, 1);
  EXPECT_EQ(stats.reconnecting, 0);
  // Entries without a connection time count as the year 2000, before both.
  EXPECT_EQ(stats.entries[2].first, "o:22");
  EXPECT_EQ(stats.entries[3].first, "n:22");
  // An empty table gives all-zero counts and no entries.
  EXPECT_EQ(computeTunnelStats(TunnelTable()), TunnelStats{});
}

}  // namespace
}  // namespace torvane::app::state
