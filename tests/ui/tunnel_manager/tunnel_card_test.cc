/*
 * Widget tests of the card the tunnel manager shows for one tunnel. Each test puts one entry in
 * the tunnel table, keyed here as "project:zone:instance:port", opens the manager and checks the
 * card's widgets. Their names end in that key. A parameterized suite walks the latency colour
 * boundaries and another walks how each kind of failure is explained. The other tests cover uptime
 * and check times, connecting, reconnecting, a long raw failure, Spanish text and a key that does
 * not parse.
 */
#include <gtest/gtest.h>

#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include <chrono>
#include <ostream>

#include "tests/ui/tunnel_manager/tunnel_manager_fixture.h"

namespace torvane::app::features::tunnel_manager {
namespace {

using namespace std::chrono_literals;

TEST_F(TunnelManagerTest, ACardShowsTheInstancePortsAndTimes) {
  state::TunnelState state = connected(51234, 3389);
  // Connected 65 seconds ago gives "1m 5s". A health check at the current time gives "Just now".
  state.connectedAt = clock_.now() - 65s;
  state.lastHealthCheck = clock_.now();
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();

  EXPECT_EQ(textOf("tunnel-title-proj-a:zone-a:web-1:3389"), "web-1");
  EXPECT_EQ(textOf("tunnel-ports-proj-a:zone-a:web-1:3389"), ":3389 -> localhost:51234");
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "Healthy");
  EXPECT_EQ(textOf("tunnel-uptime-proj-a:zone-a:web-1:3389"), "1m 5s");
  EXPECT_EQ(textOf("tunnel-last-check-proj-a:zone-a:web-1:3389"), "Just now");
  EXPECT_EQ(byName("tunnel-latency-proj-a:zone-a:web-1:3389"), nullptr)
      << "no latency measured yet";
  // A connected tunnel shows no attempts, no error lines and no Retry, only Disconnect and the
  // auto-reconnect control.
  EXPECT_EQ(byName("tunnel-attempts-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(byName("tunnel-error-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(byName("retry-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_NE(byName("disconnect-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_NE(byName("auto-reconnect-proj-a:zone-a:web-1:3389"), nullptr);
}

// A connecting entry with no local port shows "?". No connection time gives "N/A" and no health
// check gives "Never".
TEST_F(TunnelManagerTest, AConnectingCardWaitsForItsLocalPort) {
  state::TunnelState connecting;
  connecting.status = state::TunnelStatus::connecting;
  setTable({{"proj-a:zone-a:web-1:3389", connecting}});
  open();
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "connecting");
  EXPECT_EQ(textOf("tunnel-ports-proj-a:zone-a:web-1:3389"), ":3389 -> localhost:?");
  EXPECT_EQ(textOf("tunnel-uptime-proj-a:zone-a:web-1:3389"), "N/A");
  EXPECT_EQ(textOf("tunnel-last-check-proj-a:zone-a:web-1:3389"), "Never");
}

// With an error text set, the badge shows the raw status word instead of "Healthy", yet the
// summary still counts the tunnel as healthy. The text itself is never shown.
TEST_F(TunnelManagerTest, AConnectedEntryWithAnErrorTextShowsItsRawStatusAndNoErrorLines) {
  state::TunnelState state = connected(5000);
  state.errorMessage = "health check slow";
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "connected");
  EXPECT_EQ(textOf("summary-healthy"), "1 Healthy");
  EXPECT_EQ(byName("tunnel-error-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(byText("health check slow"), nullptr);
}

// One latency in milliseconds, with the text and tone the card must show for it.
struct LatencyCase {
  std::int64_t ms;
  std::string text;
  ui::Tone tone;
};

// gtest names a failing case by its expected text.
void PrintTo(const LatencyCase& c, std::ostream* os) {
  *os << c.text;
}

class TunnelCardLatency : public TunnelManagerTest,
                          public ::testing::WithParamInterface<LatencyCase> {};

TEST_P(TunnelCardLatency, IsShownInItsColour) {
  state::TunnelState state = connected(5000);
  state.latencyMs = GetParam().ms;
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  EXPECT_EQ(textOf("tunnel-latency-proj-a:zone-a:web-1:3389"), GetParam().text);
  EXPECT_TRUE(hasTone("tunnel-latency-proj-a:zone-a:web-1:3389", GetParam().tone));
}

// The pairs test each side of both edges: under 50 is success, 50 to 199 is warning, 200 and up is
// error.
INSTANTIATE_TEST_SUITE_P(Boundaries, TunnelCardLatency,
                         ::testing::Values(LatencyCase{49, "49ms", ui::Tone::success},
                                           LatencyCase{50, "50ms", ui::Tone::warning},
                                           LatencyCase{199, "199ms", ui::Tone::warning},
                                           LatencyCase{200, "200ms", ui::Tone::error}));

// code and raw can each be absent. raw is also tried as an empty string, which shows no detail
// line, the same as when it is absent.
struct FailedCase {
  std::optional<std::string> code;
  std::optional<std::string> raw;
  std::string explanation;
  bool rawShown;
  // The line under the explanation: the raw text in the user's words.
  std::string detail = {};
};

// A case prints as its kind, or "no kind", and whether a raw text is shown.
void PrintTo(const FailedCase& c, std::ostream* os) {
  *os << c.code.value_or("no kind") << (c.rawShown ? " with raw text" : " alone");
}

class TunnelCardFailure : public TunnelManagerTest,
                          public ::testing::WithParamInterface<FailedCase> {};

// The explanation comes from the code, with a generic text when there is none. The detail line
// appears only when the raw text is shown. A failed tunnel always offers Retry.
TEST_P(TunnelCardFailure, ExplainsTheKindAndShowsTheTunnelsOwnFailureUnderIt) {
  state::TunnelState state = connected(5000);
  state.status = state::TunnelStatus::error;
  state.errorCode = GetParam().code;
  state.errorMessage = GetParam().raw;
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "Error");
  EXPECT_EQ(textOf("tunnel-error-proj-a:zone-a:web-1:3389"), GetParam().explanation);
  EXPECT_EQ(byName("tunnel-error-detail-proj-a:zone-a:web-1:3389") != nullptr, GetParam().rawShown);
  if (GetParam().rawShown) {
    EXPECT_EQ(textOf("tunnel-error-detail-proj-a:zone-a:web-1:3389"), GetParam().detail);
  }
  EXPECT_NE(byName("retry-proj-a:zone-a:web-1:3389"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TunnelCardFailure,
    ::testing::Values(
        FailedCase{std::nullopt, "gcloud exited with 1", "The tunnel could not be established.",
                   true, "gcloud exited with 1"},
        FailedCase{std::nullopt, "", "The tunnel could not be established.", false},
        FailedCase{"instance_not_running", std::nullopt, "The instance is not running.", false},
        FailedCase{"permission_denied", "403",
                   "Permission denied. The account needs the IAP-secured Tunnel User role.", true,
                   "403"},
        // The CLI's error line is said without its command's prefix.
        FailedCase{
            std::nullopt, "ERROR: (gcloud.compute.start-iap-tunnel) Remote websocket closed early.",
            "The tunnel could not be established.", true, "Remote websocket closed early."}));

// Twelve lines of CLI output must still fit in two lines on the card, with the whole text one step
// away.
TEST_F(TunnelManagerTest, ALongRawFailureKeepsToTwoLinesWithTheWholeTextUnderDetails) {
  state::TunnelState state = connected(5000);
  state.status = state::TunnelStatus::error;
  // The CLI's output, one short paragraph after another: each would get its own two lines.
  std::string raw;
  for (int line = 1; line <= 12; ++line) {
    raw +=
        "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4003: 'failed to "
        "connect to backend']. (" +
        std::to_string(line) + ")\n";
  }
  state.errorMessage = raw;
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  auto* detail = dynamic_cast<Gtk::Label*>(byName("tunnel-error-detail-proj-a:zone-a:web-1:3389"));
  ASSERT_NE(detail, nullptr);
  // The "limited-text-details" expander is found by waiting in the loop, not right after open().
  ASSERT_TRUE(pumpUntil([&] { return byName("limited-text-details") != nullptr; }))
      << "the whole text is one step away";
  // The detail label is checked through its Pango layout, so the two-line limit counts wrapped
  // lines.
  EXPECT_LE(detail->get_layout()->get_line_count(), 2);
  auto* details = dynamic_cast<Gtk::Expander*>(byName("limited-text-details"));
  ASSERT_NE(details, nullptr);
  details->set_expanded(true);
  settle();
  bool wholeTextShown = false;
  // The whole text is found only if some label inside the expander holds all twelve lines,
  // newlines included.
  for (Gtk::Widget* label : ui::findAll(
           *details, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Label*>(&w) != nullptr; })) {
    wholeTextShown = wholeTextShown || ui::textOf(*label) == raw;
  }
  EXPECT_TRUE(wholeTextShown);
}

// The firewall_blocked code is explained with no raw text given, in Spanish.
TEST_F(TunnelManagerTest, AFirewallFailureIsExplainedInSpanish) {
  useSpanish(true);
  state::TunnelState state = connected(5000);
  state.status = state::TunnelStatus::error;
  state.errorCode = "firewall_blocked";
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  EXPECT_EQ(textOf("tunnel-error-proj-a:zone-a:web-1:3389"),
            "La VM no aceptó la conexión de IAP a este puerto: puede que nada escuche en él, o que "
            "una regla de firewall impida el paso a IAP (permita el tráfico de entrada desde "
            "35.235.240.0/20).");
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "Error");
}

// A reconnecting tunnel shows its attempts in warning tone. Its error text and code are hidden and
// there is no Retry.
TEST_F(TunnelManagerTest, AReconnectingCardShowsItsAttemptsButNoErrorLinesNorRetry) {
  state::TunnelState state = connected(5000);
  state.status = state::TunnelStatus::reconnecting;
  state.reconnectAttempts = 2;
  state.errorMessage = "Reconnecting (attempt 2/5)...";
  state.errorCode = "relay_unreachable";
  setTable({{"proj-a:zone-a:web-1:3389", state}});
  open();
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:web-1:3389"), "Reconnecting");
  EXPECT_EQ(textOf("tunnel-attempts-proj-a:zone-a:web-1:3389"), "2/5");
  EXPECT_TRUE(hasTone("tunnel-attempts-proj-a:zone-a:web-1:3389", ui::Tone::warning));
  EXPECT_EQ(byName("tunnel-error-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(byText("Reconnecting (attempt 2/5)..."), nullptr);
  EXPECT_EQ(byName("retry-proj-a:zone-a:web-1:3389"), nullptr);
}

// A key that does not split into its parts is used whole as the title, and the remote port shows
// as 0.
TEST_F(TunnelManagerTest, AKeyThatDoesNotParseIsShownWhole) {
  setTable({{"odd-key", connected(5000)}});
  open();
  EXPECT_EQ(textOf("tunnel-title-odd-key"), "odd-key");
  EXPECT_EQ(textOf("tunnel-ports-odd-key"), ":0 -> localhost:5000");
}

}  // namespace
}  // namespace torvane::app::features::tunnel_manager
