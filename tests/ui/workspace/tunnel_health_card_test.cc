// The overview's tunnel cards: the verdict, ports, metrics and offers each entry shows, and what
// the card's buttons do.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/expander.h>

#include <chrono>
#include <optional>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

using namespace std::chrono_literals;

// One row per entry state, holding the card's expected verdict, title, local port line, latency
// text and latency hue. It also says whether the retry button shows (retryConnection) and whether
// the attempt counter and retry-now button show (reconnecting).
struct CardCase {
  const char* what;
  state::TunnelState tunnel;
  const char* verdict;
  const char* title;
  const char* local;  // none: no local port line
  const char* latency;
  const char* latencyHue;
  bool retryConnection;
  bool reconnecting;
};

// gtest uses this overload to print a failing parameter, so each case is named by its `what` text
// instead of raw bytes.
void PrintTo(const CardCase& c, std::ostream* out) {
  *out << c.what;
}

// Takes the tunnel by value so the lambda edits a copy, which lets a Values list build a variant
// of tunnelIn's result inline.
state::TunnelState with(state::TunnelState tunnel,
                        const std::function<void(state::TunnelState&)>& change) {
  change(tunnel);
  return tunnel;
}

// Serves both as the parameterised suite and, in the TEST_F cases below, as a plain overview
// fixture.
class HealthCards : public OverviewTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(HealthCards, ShowTheVerdictPortsMetricsAndOffersOfTheEntry) {
  const CardCase& c = GetParam();
  openOverview();
  setTable({{"proj-a:zone-a:web:22", c.tunnel}});
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), c.verdict);
  EXPECT_EQ(textOf("health-title-proj-a:zone-a:web:22"), c.title);
  // A null `local` means the local port line must be hidden, not merely empty.
  EXPECT_EQ(shown("health-local-proj-a:zone-a:web:22"), c.local != nullptr);
  if (c.local != nullptr) {
    EXPECT_EQ(textOf("health-local-proj-a:zone-a:web:22"), c.local);
  }
  EXPECT_EQ(textOf("health-latency-proj-a:zone-a:web:22"), c.latency);
  Gtk::Widget* latency = byName("health-latency-proj-a:zone-a:web:22");
  ASSERT_NE(latency, nullptr);
  // The hue is checked on the latency label's parent, which carries both the "tinted" class and
  // one "hue-<name>" class.
  EXPECT_TRUE(latency->get_parent()->get_style_context()->has_class("tinted"));
  EXPECT_TRUE(
      latency->get_parent()->get_style_context()->has_class(std::string("hue-") + c.latencyHue));
  // Retry shows only for a failed entry, while attempt and retry-now show only while reconnecting,
  // so at most one of these groups is expected per row.
  EXPECT_EQ(shown("health-retry-proj-a:zone-a:web:22"), c.retryConnection);
  EXPECT_EQ(shown("health-attempt-proj-a:zone-a:web:22"), c.reconnecting);
  EXPECT_EQ(shown("health-retry-now-proj-a:zone-a:web:22"), c.reconnecting);
}

// The rows pin the latency hue edges: 49ms is green, 50ms and 199ms are orange and 200ms is red,
// while no measured latency reads "N/A" in grey. An entry still connecting has no port yet
// ("Tunnel → :?") and no local line. An error entry without a project offers no retry.
INSTANTIATE_TEST_SUITE_P(
    Entries, HealthCards,
    ::testing::Values(
        CardCase{"still connecting", tunnelIn(state::TunnelStatus::connecting), "Degraded",
                 "Tunnel → :?", nullptr, "N/A", "grey", false, false},
        CardCase{"connected, fast",
                 with(tunnelIn(state::TunnelStatus::connected),
                      [](state::TunnelState& t) { t.latencyMs = 49; }),
                 "Healthy", "Tunnel → :22", "localhost:40022", "49ms", "green", false, false},
        CardCase{"a failed client launch",
                 with(tunnelIn(state::TunnelStatus::connected),
                      [](state::TunnelState& t) {
                        // An error message on a connected tunnel lowers the verdict to Degraded
                        // even though the status is connected.
                        t.errorMessage = "Launch Failed: NativeError(no client)";
                        t.latencyMs = 50;
                      }),
                 "Degraded", "Tunnel → :22", "localhost:40022", "50ms", "orange", false, false},
        CardCase{"slow",
                 with(tunnelIn(state::TunnelStatus::connected),
                      [](state::TunnelState& t) { t.latencyMs = 199; }),
                 "Healthy", "Tunnel → :22", "localhost:40022", "199ms", "orange", false, false},
        CardCase{"too slow",
                 with(tunnelIn(state::TunnelStatus::connected),
                      [](state::TunnelState& t) { t.latencyMs = 200; }),
                 "Healthy", "Tunnel → :22", "localhost:40022", "200ms", "red", false, false},
        CardCase{"failed", tunnelIn(state::TunnelStatus::error), "Unhealthy", "Tunnel → :22",
                 nullptr, "N/A", "grey", true, false},
        CardCase{"failed where it is unknown",
                 with(tunnelIn(state::TunnelStatus::error),
                      [](state::TunnelState& t) { t.projectId.reset(); }),
                 "Unhealthy", "Tunnel → :22", nullptr, "N/A", "grey", false, false},
        CardCase{"reconnecting",
                 with(tunnelIn(state::TunnelStatus::reconnecting),
                      [](state::TunnelState& t) { t.reconnectAttempts = 2; }),
                 "Reconnecting", "Tunnel → :22", "localhost:40022", "N/A", "grey", false, true}));

// `kind` feeds errorCode and `raw` feeds errorMessage. `reason` is the expected friendly sentence,
// and `rawShown` says whether the raw text line appears.
struct FailureCase {
  std::optional<std::string> kind;
  std::optional<std::string> raw;
  const char* reason;
  bool rawShown;
};

// Absent optionals print as placeholders so every case still gets a readable name.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.kind.value_or("no kind") << " / " << c.raw.value_or("no text");
}

class FailedCards : public OverviewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedCards, SayWhyTheTunnelFailedUnderTheVerdict) {
  state::TunnelState tunnel = tunnelIn(state::TunnelStatus::error);
  tunnel.errorCode = GetParam().kind;
  tunnel.errorMessage = GetParam().raw;
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnel}});
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), "Unhealthy");
  EXPECT_EQ(textOf("health-reason-proj-a:zone-a:web:22"), GetParam().reason);
  EXPECT_EQ(shown("health-error-proj-a:zone-a:web:22"), GetParam().rawShown);
  if (GetParam().rawShown) {
    // When shown, the raw line holds the message unchanged, not a shortened form.
    EXPECT_EQ(textOf("health-error-proj-a:zone-a:web:22"), *GetParam().raw);
  }
}

// A known code maps to its own sentence, and no code falls back to a general one. The raw line is
// hidden both when the message is absent and when it is an empty string, as the firewall row
// shows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FailedCards,
    ::testing::Values(
        FailureCase{"permission_denied",
                    "Error 4033: 'not authorized' (iap.tunnelInstances.accessViaIAP)",
                    "Permission denied. The account needs the IAP-secured Tunnel User role.", true},
        FailureCase{"instance_not_running", std::nullopt, "The instance is not running.", false},
        FailureCase{"firewall_blocked", "",
                    "The VM did not accept IAP's connection to this port: nothing may listen on "
                    "it, or a firewall rule may keep IAP out (allow ingress from 35.235.240.0/20).",
                    false},
        FailureCase{std::nullopt, "gcloud exited with 1", "The tunnel could not be established.",
                    true}));

// Neither a reconnecting entry with an error code nor a connected one with an error message gets a
// reason or raw line; only the error status does.
TEST_F(HealthCards, OnlyAFailedTunnelGivesAReason) {
  state::TunnelState reconnecting = tunnelIn(state::TunnelStatus::reconnecting);
  reconnecting.errorCode = "relay_unreachable";
  reconnecting.errorMessage = "Retrying connection...";
  // A second tunnel on port 3389 under its own key, so both entries are checked on one table.
  state::TunnelState launchFailed = tunnelIn(state::TunnelStatus::connected, 3389, 40089);
  launchFailed.errorMessage = "Launch Failed: NativeError(no client)";
  openOverview();
  setTable({{"proj-a:zone-a:web:22", reconnecting}, {"proj-a:zone-a:web:3389", launchFailed}});
  for (const char* key : {"proj-a:zone-a:web:22", "proj-a:zone-a:web:3389"}) {
    EXPECT_FALSE(shown(std::string("health-reason-") + key)) << key;
    EXPECT_FALSE(shown(std::string("health-error-") + key)) << key;
  }
}

TEST_F(HealthCards, ALongFailureShowsItsCauseWithTheWholeTextUnderDetails) {
  std::string raw;
  // Twelve lines of text, far more than the summary label may show.
  for (int line = 1; line <= 12; ++line) {
    raw +=
        "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4033: 'not "
        "authorized'] (line " +
        std::to_string(line) + ")\n";
  }
  state::TunnelState tunnel = tunnelIn(state::TunnelStatus::error);
  tunnel.errorCode = "permission_denied";
  tunnel.errorMessage = raw;
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnel}});
  auto* summary = dynamic_cast<Gtk::Label*>(byName("health-error-proj-a:zone-a:web:22"));
  ASSERT_NE(summary, nullptr);
  // The details expander is waited for rather than looked up at once.
  ASSERT_TRUE(pumpUntil([&] { return byName("limited-text-details") != nullptr; }))
      << "the whole text is one step away";
  // The summary is capped at three laid-out lines, whatever the raw text's length.
  EXPECT_LE(summary->get_layout()->get_line_count(), 3);
  // For permission_denied the summary is a short fixed message, not the first line of the raw
  // text.
  EXPECT_EQ(summary->get_text(), "Access denied. Check your GCP permissions.");
  auto* details = dynamic_cast<Gtk::Expander*>(byName("limited-text-details"));
  ASSERT_NE(details, nullptr);
  details->grab_focus();
  // Focus plus Return opens the expander as a keyboard user would, after which the full raw text
  // must sit inside it.
  ui::testing::pressKey(*details, GDK_KEY_Return);
  ASSERT_TRUE(pumpUntil([&] { return details->get_expanded(); }));
  EXPECT_NE(ui::findByText(*details, raw), nullptr);
}

// Before any connection there is no uptime and no health check, and the footer reads
// auto-reconnect ON by default.
TEST_F(HealthCards, AStillConnectingEntryHasNoTimesYet) {
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connecting)}});
  EXPECT_EQ(textOf("health-uptime-proj-a:zone-a:web:22"), "N/A");
  EXPECT_EQ(textOf("health-last-check-proj-a:zone-a:web:22"), "Never");
  EXPECT_EQ(textOf("health-footer-proj-a:zone-a:web:22"),
            "Auto-monitoring every 30s | Auto-reconnect: ON");
}

TEST_F(HealthCards, CountTheAttemptUnderWayAndSayWhetherItIsWatched) {
  state::TunnelState tunnel = tunnelIn(state::TunnelStatus::reconnecting);
  tunnel.reconnectAttempts = 2;
  tunnel.autoReconnect = false;
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnel}});
  // Two attempts already made show as "Attempt 3/5": the counter names the attempt under way.
  EXPECT_EQ(textOf("health-attempt-proj-a:zone-a:web:22"), "Attempt 3/5");
  EXPECT_EQ(textOf("health-footer-proj-a:zone-a:web:22"),
            "Auto-monitoring every 30s | Auto-reconnect: OFF");
}

TEST_F(HealthCards, TimesMoveOnWhenAnyTunnelOfTheTableChanges) {
  state::TunnelState tunnel = tunnelIn(state::TunnelStatus::connected);
  tunnel.connectedAt = clock_.now() - 61s;
  tunnel.lastHealthCheck = clock_.now() - 50s;
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnel}});
  // Connected 61s ago reads "1m 1s", and a check 50s ago still reads "Just now".
  EXPECT_EQ(textOf("health-uptime-proj-a:zone-a:web:22"), "1m 1s");
  EXPECT_EQ(textOf("health-last-check-proj-a:zone-a:web:22"), "Just now");
  // Short of the next health tick, which would check this tunnel anew.
  clock_.advance(20s);
  // The web tunnel is passed unchanged; only the clock moved, so the new texts prove the card
  // re-reads the time whenever the table changes.
  setTable({{"proj-a:zone-a:web:22", tunnel},
            {"proj-a:zone-a:db:22", tunnelIn(state::TunnelStatus::connected)}});
  EXPECT_EQ(textOf("health-uptime-proj-a:zone-a:web:22"), "1m 21s");
  // The check is now 50s + 20s = 70s old, which reads "1m ago", while uptime is 61s + 20s = 81s,
  // "1m 21s".
  EXPECT_EQ(textOf("health-last-check-proj-a:zone-a:web:22"), "1m ago");
}

TEST_F(HealthCards, TheCloseButtonStopsThatTunnelAlone) {
  // One stopConnection reply for each of the two presses below.
  core().replyUnit(testing::op("stopConnection"));
  core().replyUnit(testing::op("stopConnection"));
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::connected)},
            {"proj-a:zone-a:web:3389", tunnelIn(state::TunnelStatus::connecting)}});
  EXPECT_EQ(byName("health-close-proj-a:zone-a:web:22")->get_tooltip_text(),
            "Disconnect this tunnel");
  press("health-close-proj-a:zone-a:web:22");
  ASSERT_TRUE(pumpUntil([&] { return !shown("tunnel-health-proj-a:zone-a:web:22"); }));
  // stopped() is the first stop call recorded; its fields match the key's project, zone, instance
  // and port.
  EXPECT_EQ(stopped(), (torvane::testing::TunnelCall{"proj-a", "zone-a", "web", 22}));
  // An entry still connecting knows no port yet: its key does.
  press("health-close-proj-a:zone-a:web:3389");
  ASSERT_TRUE(pumpUntil([&] { return !shown("tunnel-health-proj-a:zone-a:web:3389"); }));
  // The second stop call takes its port, 3389, from the entry's key.
  EXPECT_EQ(stopped(1), (torvane::testing::TunnelCall{"proj-a", "zone-a", "web", 3389}));
}

TEST_F(HealthCards, RetryingMakesOneAttemptAtOnce) {
  // Holding startConnection keeps the retry's call pending, so the card can be seen mid-attempt
  // before releaseOne lets it finish.
  core().hold(testing::op("startConnection"));
  core().replyValue(testing::op("startConnection"), uint16_t{40500});
  core().replyValue(testing::op("startConnection"), uint16_t{40501});
  core().replyUnit(testing::op("stopConnection"));
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::error)}});
  press("health-retry-proj-a:zone-a:web:22");
  // While the start call is held, the card has switched to its reconnecting state with the
  // retry-now button.
  ASSERT_TRUE(pumpUntil([&] { return shown("health-retry-now-proj-a:zone-a:web:22"); }));
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), "Reconnecting");
  // Releasing the held call delivers its reply, after which the verdict must reach Healthy.
  core().releaseOne(testing::op("startConnection"));
  EXPECT_TRUE(
      pumpUntil([&] { return textOf("health-verdict-proj-a:zone-a:web:22") == "Healthy"; }));
}

// Spanish is chosen before the overview opens, so every card text is built in Spanish from the
// start.
TEST_F(HealthCards, SpeakSpanish) {
  useSpanish(true);
  openOverview();
  setTable({{"proj-a:zone-a:web:22", tunnelIn(state::TunnelStatus::reconnecting)}});
  EXPECT_EQ(textOf("health-verdict-proj-a:zone-a:web:22"), "Reconectando");
  EXPECT_EQ(textOf("health-title-proj-a:zone-a:web:22"), "Túnel → :22");
  // With tunnelIn's default attempt count a reconnecting entry reads attempt 1 of 5.
  EXPECT_EQ(textOf("health-attempt-proj-a:zone-a:web:22"), "Intento 1/5");
  EXPECT_EQ(textOf("health-footer-proj-a:zone-a:web:22"),
            "Supervisión automática cada 30s | Reconexión automática: ACTIVADA");
  EXPECT_TRUE(holds("tunnel-health-proj-a:zone-a:web:22", "Tiempo activo"));
  EXPECT_TRUE(holds("tunnel-health-proj-a:zone-a:web:22", "Última comprobación"));
  EXPECT_TRUE(holds("tunnel-health-proj-a:zone-a:web:22", "Reintentar ahora"));
  state::TunnelState unwatched = tunnelIn(state::TunnelStatus::connected);
  unwatched.autoReconnect = false;
  // Each setTable re-renders the card, so the footer and reason are re-worded for the new state in
  // the same language.
  setTable({{"proj-a:zone-a:web:22", unwatched}});
  EXPECT_EQ(textOf("health-footer-proj-a:zone-a:web:22"),
            "Supervisión automática cada 30s | Reconexión automática: DESACTIVADA");
  state::TunnelState failed = tunnelIn(state::TunnelStatus::error);
  failed.errorCode = "instance_not_found";
  setTable({{"proj-a:zone-a:web:22", failed}});
  EXPECT_EQ(textOf("health-reason-proj-a:zone-a:web:22"),
            "La instancia ya no existe en este proyecto y zona.");
}

}  // namespace
}  // namespace torvane::app::features::workspace
