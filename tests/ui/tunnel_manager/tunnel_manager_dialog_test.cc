/*
 * Tests what the tunnel manager dialog shows for a given tunnel table, and how it closes.
 * TunnelManagerTest writes each table straight into the shared provider and settles, so every
 * check sees the dialog after it has redrawn. The cases cover the empty state, how the summary
 * chips count by status, live following of the table, four ways to close, the Spanish texts, and
 * keeping keyboard focus in the dialog while cards are rebuilt. Widgets are found by name, with
 * the table key appended for per-card widgets, or by their visible text.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <ostream>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/tunnel_manager/tunnel_manager_fixture.h"

namespace torvane::app::features::tunnel_manager {
namespace {

// With no tunnels, the count badge, the chips and both footer actions are absent, along with the
// footer's "Close" text. Only the header's close icon remains.
TEST_F(TunnelManagerTest, AnEmptyTableShowsTheEmptyStateWithoutBadgeChipsOrFooter) {
  open();
  ASSERT_NE(byName("tunnel-manager-dialog"), nullptr);
  EXPECT_NE(byText("Tunnel Manager"), nullptr);
  EXPECT_EQ(byName("tunnel-count-badge"), nullptr);
  EXPECT_EQ(byName("summary-total"), nullptr);
  EXPECT_NE(byText("No active tunnels"), nullptr);
  EXPECT_NE(byText("Connect to an instance to create a tunnel"), nullptr);
  EXPECT_EQ(byName("disconnect-all-button"), nullptr);
  EXPECT_EQ(byName("cleanup-zombies-button"), nullptr);
  EXPECT_EQ(byText("Close"), nullptr);
  EXPECT_NE(byName("tunnel-manager-close"), nullptr) << "the header's close icon is always there";
}

// A connecting entry counts toward the total but not as healthy. The healthy chip shows even at
// zero, while the error and reconnecting chips are left out when their count is zero.
TEST_F(TunnelManagerTest, OneConnectingEntryCountsInTheTotalOnly) {
  state::TunnelState connecting;
  connecting.status = state::TunnelStatus::connecting;
  connecting.remotePort = 3389;
  setTable({{"proj-a:zone-a:web-1:3389", connecting}});
  open();

  EXPECT_EQ(textOf("tunnel-count-badge"), "1");
  EXPECT_EQ(textOf("summary-total"), "1 Total");
  EXPECT_EQ(textOf("summary-healthy"), "0 Healthy");
  EXPECT_EQ(byName("summary-errors"), nullptr);
  EXPECT_EQ(byName("summary-reconnecting"), nullptr);
  EXPECT_EQ(byText("No active tunnels"), nullptr);
  EXPECT_NE(byName("disconnect-all-button"), nullptr);
  EXPECT_NE(byName("cleanup-zombies-button"), nullptr);
  EXPECT_NE(byText("Close"), nullptr);
}

// Healthy counts every connected entry, including one with error text whose own badge is not
// "Healthy", so a and b give 2.
TEST_F(TunnelManagerTest, TheChipsCountByStatus) {
  state::TunnelState withError = connected(5001);
  withError.errorMessage = "slow";
  state::TunnelState failed = connected(5002);
  failed.status = state::TunnelStatus::error;
  state::TunnelState reconnecting = connected(5003);
  reconnecting.status = state::TunnelStatus::reconnecting;
  setTable({{"proj-a:zone-a:a:22", connected(5000)},
            {"proj-a:zone-a:b:22", withError},
            {"proj-a:zone-a:c:22", failed},
            {"proj-a:zone-a:d:22", reconnecting}});
  open();

  EXPECT_EQ(textOf("summary-total"), "4 Total");
  EXPECT_EQ(textOf("summary-healthy"), "2 Healthy")
      << "a connected entry with an error text is counted";
  EXPECT_EQ(textOf("summary-errors"), "1 Error");
  EXPECT_EQ(textOf("summary-reconnecting"), "1 Reconnecting");
}

TEST_F(TunnelManagerTest, FollowsTheTableLive) {
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  ASSERT_NE(byName("tunnel-card-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);

  // The open dialog is rebuilt from each new table without being reopened, and the badge and total
  // follow.
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  EXPECT_NE(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);
  EXPECT_EQ(textOf("summary-total"), "2 Total");
  EXPECT_EQ(textOf("tunnel-count-badge"), "2");

  state::TunnelState failed = connected(5001, 22);
  failed.status = state::TunnelStatus::error;
  // A table without web-1 removes its card, and db's badge follows the new status.
  setTable({{"proj-a:zone-a:db:22", failed}});
  EXPECT_EQ(byName("tunnel-card-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:db:22"), "Error");
  EXPECT_EQ(textOf("summary-errors"), "1 Error");

  // An empty table brings back the empty state and removes the footer actions.
  setTable({});
  EXPECT_NE(byText("No active tunnels"), nullptr);
  EXPECT_EQ(byName("disconnect-all-button"), nullptr);
}

enum class ClosePath { headerIcon, footerClose, escape, fromCode };

void PrintTo(ClosePath path, std::ostream* os) {
  // Indexed by the enum's value, so this array must keep ClosePath's order.
  static const char* const names[] = {"header icon", "footer close", "escape", "code"};
  *os << names[static_cast<int>(path)];
}

class TunnelManagerClosing : public TunnelManagerTest,
                             public ::testing::WithParamInterface<ClosePath> {};

TEST_P(TunnelManagerClosing, ClosesTheDialog) {
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  ASSERT_EQ(root().openDialogCount(), 1u);
  switch (GetParam()) {
    case ClosePath::headerIcon:
      press("tunnel-manager-close");
      break;
    case ClosePath::footerClose:
      press("Close");
      break;
    case ClosePath::escape:
      // Escape is sent from inside a card, so it must reach the dialog from a child widget.
      ui::testing::pressKey(*byName("tunnel-card-proj-a:zone-a:web-1:3389"), GDK_KEY_Escape);
      break;
    case ClosePath::fromCode:
      // Closes without any user input, as other code might.
      root().cancelAllDialogs();
      break;
  }
  settle();
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(byName("tunnel-manager-dialog"), nullptr);

  // The closed dialog no longer follows the table.
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  // No db card appears, so the closed dialog has stopped following the table.
  EXPECT_EQ(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, TunnelManagerClosing,
                         ::testing::Values(ClosePath::headerIcon, ClosePath::footerClose,
                                           ClosePath::escape, ClosePath::fromCode));

TEST_F(TunnelManagerTest, SpeaksSpanish) {
  useSpanish(true);
  open();
  EXPECT_NE(byText("Gestor de túneles"), nullptr);
  EXPECT_NE(byText("No hay túneles activos"), nullptr);
  EXPECT_NE(byText("Conéctese a una instancia para crear un túnel"), nullptr);

  state::TunnelState failed = connected(5001);
  failed.status = state::TunnelStatus::error;
  state::TunnelState reconnecting = connected(5002);
  reconnecting.status = state::TunnelStatus::reconnecting;
  setTable({{"proj-a:zone-a:a:22", connected(5000)},
            {"proj-a:zone-a:b:22", failed},
            {"proj-a:zone-a:c:22", reconnecting}});
  // The total chip reads the same in Spanish, while the other chips and the badges are translated.
  EXPECT_EQ(textOf("summary-total"), "3 Total");
  EXPECT_EQ(textOf("summary-healthy"), "1 Saludable");
  EXPECT_EQ(textOf("summary-errors"), "1 Con error");
  EXPECT_EQ(textOf("summary-reconnecting"), "1 Reconectando");
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:a:22"), "Saludable");
  EXPECT_EQ(textOf("tunnel-badge-proj-a:zone-a:c:22"), "Reconectando");
  EXPECT_NE(byText("Reintentar ahora"), nullptr);
  EXPECT_NE(byText("Reconexión automática"), nullptr);
  EXPECT_NE(byText("Desconectar"), nullptr);
  EXPECT_NE(byText("Desconectar todo"), nullptr);
  EXPECT_NE(byText("Limpiar túneles zombis"), nullptr);
  EXPECT_NE(byText("Cerrar"), nullptr);
}

TEST_F(TunnelManagerTest, TheKeyboardStaysInTheDialogAcrossTableChangesSoEscapeStillCloses) {
  state::TunnelState state = connected(51234, 3389);
  // Every tick below sets this state again, only with a new latency.
  state.lastHealthCheck = clock_.now();
  setTable(
      {{"proj-a:zone-a:web-1:3389", state}, {"proj-a:zone-a:db-1:5432", connected(51235, 5432)}});
  open();
  // On a card's control, which the next change of the table builds anew.
  byName("auto-reconnect-proj-a:zone-a:web-1:3389")->grab_focus();
  ASSERT_EQ(focusedName(), "auto-reconnect-proj-a:zone-a:web-1:3389");
  // Three redraws with latencies of 20, 40 and 60 ms each rebuild the card, so focus must be
  // handed to the new switch that has the same name.
  for (int tick = 1; tick <= 3; ++tick) {
    state.latencyMs = 20 * tick;
    setTable(
        {{"proj-a:zone-a:web-1:3389", state}, {"proj-a:zone-a:db-1:5432", connected(51235, 5432)}});
  }
  EXPECT_EQ(focusedName(), "auto-reconnect-proj-a:zone-a:web-1:3389")
      << "the same control, built anew";
  // Its card goes: the focus stays in the dialog all the same.
  setTable({{"proj-a:zone-a:db-1:5432", connected(51235, 5432)}});
  // When the focused control's card is removed, focus moves to another widget inside the dialog
  // rather than being lost.
  ASSERT_NE(focused(), nullptr);
  EXPECT_TRUE(focused()->is_ancestor(*byName("tunnel-manager-dialog")));
  // Escape sent to whatever now holds focus still closes the dialog.
  ui::testing::pressKey(*focused(), GDK_KEY_Escape);
  EXPECT_EQ(byName("tunnel-manager-dialog"), nullptr);
}

}  // namespace
}  // namespace torvane::app::features::tunnel_manager
