/*
 * Tests the tunnel manager dialog's actions on top of TunnelManagerTest. Each test first queues
 * how the fake native core will answer an operation, using replyUnit, replyValue or
 * replyNativeError, or holds the answer back. It then writes a tunnel table, opens the dialog,
 * presses named widgets, and waits with pumpUntil until the asynchronous result shows before
 * settle lets the widgets redraw. Table keys have the form project:zone:instance:port, and that is
 * the form the actions split into native call arguments. The suite covers per-card disconnect and
 * retry, the auto-reconnect switch, the disconnect-all confirmation, and zombie cleanup with its
 * snackbar, busy state and late completion.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/switch.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fixtures/fake_native/tunnel_call.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/tunnel_manager/tunnel_manager_fixture.h"
#include "torvane/schema/codec.h"

namespace torvane::app::features::tunnel_manager {
namespace {

class TunnelManagerActions : public TunnelManagerTest {
 protected:
  // Decodes the arguments of the index-th stopConnection call into a TunnelCall, so they can be
  // compared as project, zone, instance and port.
  torvane::testing::TunnelCall stopSent(int index) {
    return torvane::testing::tunnelCallOf(
        core().callArguments(testing::op("stopConnection"), index));
  }

  // dynamic_cast yields null when no widget has that name or it is not a Switch, so callers assert
  // non-null before dereferencing.
  Gtk::Switch* autoReconnectSwitch(const std::string& key) {
    return dynamic_cast<Gtk::Switch*>(byName("auto-reconnect-" + key));
  }
};

TEST_F(TunnelManagerActions, DisconnectStopsTheTunnelAndItsCardGoes) {
  // The answer is queued before the press, so the call the press sends has a reply waiting.
  core().replyUnit(testing::op("stopConnection"));
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  open();
  press("disconnect-proj-a:zone-a:db:22");
  // The stop is asynchronous and the entry leaves the table only after the reply. The test waits
  // for that, then settles so the cards are rebuilt before they are checked.
  ASSERT_TRUE(pumpUntil([&] { return table().size() == 1; }));
  settle();
  // The key "proj-a:zone-a:db:22" is split into the instance "db" and the port 22 of the call.
  EXPECT_EQ(stopSent(0), (torvane::testing::TunnelCall{"proj-a", "zone-a", "db", 22}));
  EXPECT_EQ(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);
  EXPECT_NE(byName("tunnel-card-proj-a:zone-a:web-1:3389"), nullptr);
}

// "odd-key" has no project:zone:instance:port shape. Nothing is awaited because no call is sent,
// and the entry and its card both stay.
TEST_F(TunnelManagerActions, DisconnectOfAKeyThatDoesNotParseDoesNothing) {
  core().replyUnit(testing::op("stopConnection"));
  setTable({{"odd-key", connected(5000)}});
  open();
  press("disconnect-odd-key");
  EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
  EXPECT_NE(table().find("odd-key"), nullptr);
  EXPECT_NE(byName("tunnel-card-odd-key"), nullptr);
}

TEST_F(TunnelManagerActions, RetryNowStartsAReconnection) {
  // The port answer is queued only so the start call completes; only the arguments sent are
  // checked.
  core().replyValue(testing::op("startConnection"), static_cast<uint16_t>(5005));
  state::TunnelState failed = connected(5000);
  failed.status = state::TunnelStatus::error;
  setTable({{"proj-a:zone-a:web-1:3389", failed}});
  open();
  press("retry-proj-a:zone-a:web-1:3389");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("startConnection")) == 1; }));
  // Reads the first three string arguments in the order they were written; the rest of the call is
  // not checked.
  const torvane::testing::Bytes bytes = core().callArguments(testing::op("startConnection"));
  wire::WireReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "proj-a");
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "zone-a");
  EXPECT_EQ(wire::readValue(reader, wire::Tag<std::string>{}), "web-1");
}

TEST_F(TunnelManagerActions, TheSwitchShowsTheStateAndRedrawingItNeverCallsTheSetter) {
  state::TunnelState manual = connected(5000);
  manual.autoReconnect = false;
  setTable({{"proj-a:zone-a:a:22", manual}, {"proj-a:zone-a:b:22", connected(5001)}});
  open();
  ASSERT_NE(autoReconnectSwitch("proj-a:zone-a:a:22"), nullptr);
  EXPECT_FALSE(autoReconnectSwitch("proj-a:zone-a:a:22")->get_active());
  EXPECT_TRUE(autoReconnectSwitch("proj-a:zone-a:b:22")->get_active());
  // The entry's pointer is kept so that a later equality check proves the very same object
  // survived, not an equal copy written back by a redraw.
  const state::TunnelStatePtr before = table().find("proj-a:zone-a:a:22");

  // Another entry changes: every card is drawn again, and "a" must be left as it is.
  state::TunnelState measured = connected(5001);
  measured.latencyMs = 12;
  // with returns a new table with one entry replaced. Setting it makes every card redraw,
  // including "a", whose switch is set again from state.
  tunnels().setState(table().with("proj-a:zone-a:b:22", measured));
  settle();
  // Asserting the new latency first proves the redraw really happened before "a" is checked.
  ASSERT_EQ(textOf("tunnel-latency-proj-a:zone-a:b:22"), "12ms");
  EXPECT_EQ(table().find("proj-a:zone-a:a:22"), before) << "a redraw wrote the entry";
  EXPECT_FALSE(autoReconnectSwitch("proj-a:zone-a:a:22")->get_active());
}

TEST_F(TunnelManagerActions, TogglingTheSwitchSetsAutoReconnectOfThatTunnelOnly) {
  setTable({{"proj-a:zone-a:a:22", connected(5000)}, {"proj-a:zone-a:b:22", connected(5001)}});
  open();
  const state::TunnelStatePtr other = table().find("proj-a:zone-a:b:22");
  // set_active fires the switch's change signal as a user's toggle would.
  autoReconnectSwitch("proj-a:zone-a:a:22")->set_active(false);
  settle();
  EXPECT_FALSE(table().find("proj-a:zone-a:a:22")->autoReconnect);
  // The other entry is still the same pointer, so the setter replaced only the toggled key.
  EXPECT_EQ(table().find("proj-a:zone-a:b:22"), other);
  // The change of state rebuilds the cards, so the switch is looked up again by name rather than
  // reused.
  ASSERT_NE(autoReconnectSwitch("proj-a:zone-a:a:22"), nullptr);
  EXPECT_FALSE(autoReconnectSwitch("proj-a:zone-a:a:22")->get_active());
}

enum class Answer { cancel, escape, confirm };

void PrintTo(Answer answer, std::ostream* os) {
  // Indexed by the enum's value, so this array must keep the enum's order.
  static const char* const names[] = {"cancel", "escape", "confirm"};
  *os << names[static_cast<int>(answer)];
}

class DisconnectAll : public TunnelManagerActions, public ::testing::WithParamInterface<Answer> {};

TEST_P(DisconnectAll, StopsEveryTunnelOnlyWhenConfirmed) {
  core().replyUnit(testing::op("stopConnection"));
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  open();
  press("disconnect-all-button");
  ASSERT_NE(byName("confirm-dialog"), nullptr);
  EXPECT_NE(byText("Disconnect All Tunnels?"), nullptr);
  // The body counts the tunnels in the table at the time of the press: two here.
  EXPECT_NE(byText("This will close all 2 active tunnels."), nullptr);

  switch (GetParam()) {
    case Answer::cancel:
      press("dialog-cancel");
      break;
    case Answer::escape:
      // Escape is sent to a widget inside the confirmation, so it is the confirmation that
      // receives the key, not the manager.
      ui::testing::pressKey(*byName("dialog-confirm"), GDK_KEY_Escape);
      break;
    case Answer::confirm:
      press("dialog-confirm");
      break;
  }
  settle();
  EXPECT_EQ(byName("confirm-dialog"), nullptr);
  // For all three answers only the confirmation goes away; the manager dialog stays open.
  ASSERT_NE(byName("tunnel-manager-dialog"), nullptr) << "only the confirmation closes";

  if (GetParam() == Answer::confirm) {
    // The two stops finish asynchronously. Once the table is empty, the empty state shows and no
    // snackbar message follows.
    ASSERT_TRUE(pumpUntil([&] { return table().empty(); }));
    settle();
    EXPECT_EQ(core().callCount(testing::op("stopConnection")), 2);
    EXPECT_NE(byText("No active tunnels"), nullptr);
    EXPECT_EQ(snackbar(), "") << "no message follows";
  } else {
    // Cancel and Escape send no stop, and both entries and their cards stay.
    EXPECT_EQ(core().callCount(testing::op("stopConnection")), 0);
    EXPECT_EQ(table().size(), 2u);
    EXPECT_NE(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DisconnectAll,
                         ::testing::Values(Answer::cancel, Answer::escape, Answer::confirm));

TEST_F(TunnelManagerActions, TheConfirmationSpeaksSpanish) {
  useSpanish(true);
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  press("disconnect-all-button");
  EXPECT_NE(byText("¿Desconectar todos los túneles?"), nullptr);
  // With one tunnel the Spanish body uses the singular form.
  EXPECT_NE(byText("Esto cerrará 1 túnel activo."), nullptr);
  EXPECT_EQ(ui::textOf(*byName("dialog-cancel")), "Cancelar");
  EXPECT_EQ(ui::textOf(*byName("dialog-confirm")), "Desconectar todo");
}

struct CleanupCase {
  std::vector<std::string> removed;
  bool spanish;
  std::string snackbar;
};

void PrintTo(const CleanupCase& c, std::ostream* os) {
  *os << c.removed.size() << " removed" << (c.spanish ? " es" : " en");
}

class ZombieCleanup : public TunnelManagerActions,
                      public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(ZombieCleanup, ReportsWhatWasRemovedAndLeavesTheCards) {
  useSpanish(GetParam().spanish);
  // wire::List holds a shared pointer to a const vector, so the case's vector is copied into a new
  // shared one.
  const wire::List<std::string> removed =
      std::make_shared<const std::vector<std::string>>(GetParam().removed);
  core().replyValue(testing::op("cleanupDeadConnections"), removed);
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  open();
  press("cleanup-zombies-button");
  // The snackbar text is the sign that the cleanup answer has been handled.
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  settle();
  EXPECT_EQ(snackbar(), GetParam().snackbar);
  // The removed keys are only reported. The table is not changed from here, so both cards stay.
  EXPECT_NE(byName("tunnel-card-proj-a:zone-a:web-1:3389"), nullptr);
  EXPECT_NE(byName("tunnel-card-proj-a:zone-a:db:22"), nullptr);
  EXPECT_TRUE(byName("cleanup-zombies-button")->get_sensitive());
  // After the answer the button is usable again and the spinner is removed.
  EXPECT_EQ(byName("cleanup-zombies-spinner"), nullptr);
}

// The message depends only on the number of keys returned and the language: zero gives the "not
// found" sentence, three gives a count. No row checks a count of one.
INSTANTIATE_TEST_SUITE_P(Results, ZombieCleanup,
                         ::testing::Values(CleanupCase{{}, false, "No zombie tunnels found"},
                                           CleanupCase{{"proj-a:zone-a:a:22", "proj-a:zone-a:b:22",
                                                        "proj-a:zone-a:c:22"},
                                                       false,
                                                       "Cleaned up 3 zombie tunnels"},
                                           CleanupCase{
                                               {}, true, "No se encontraron túneles zombis"},
                                           CleanupCase{{"proj-a:zone-a:a:22", "proj-a:zone-a:b:22",
                                                        "proj-a:zone-a:c:22"},
                                                       true,
                                                       "Se limpiaron 3 túneles zombis"}));

TEST_F(TunnelManagerActions, AFailedCleanupSaysWhy) {
  core().replyNativeError(testing::op("cleanupDeadConnections"), "ps not found");
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  press("cleanup-zombies-button");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  settle();
  // The native error text is appended after a fixed prefix.
  EXPECT_EQ(snackbar(), "Cleanup failed: ps not found");
  EXPECT_TRUE(byName("cleanup-zombies-button")->get_sensitive());
}

TEST_F(TunnelManagerActions, WhileCleaningOnlyTheCleanupButtonIsDisabled) {
  // hold keeps the queued answer back until releaseOne, so the busy state can be seen in between.
  core().hold(testing::op("cleanupDeadConnections"));
  core().replyValue(testing::op("cleanupDeadConnections"),
                    std::make_shared<const std::vector<std::string>>());
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  press("cleanup-zombies-button");
  EXPECT_FALSE(byName("cleanup-zombies-button")->get_sensitive());
  EXPECT_NE(byName("cleanup-zombies-spinner"), nullptr);
  // Only the cleanup button is disabled; disconnect-all and the per-card disconnects stay usable
  // while it runs.
  EXPECT_TRUE(byName("disconnect-all-button")->get_sensitive());
  EXPECT_TRUE(byName("disconnect-proj-a:zone-a:web-1:3389")->get_sensitive());

  // A change of the table while the cleanup runs keeps the spinner.
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)},
            {"proj-a:zone-a:db:22", connected(5001, 22)}});
  // The redraw of two cards rebuilds the list, yet the spinner survives because the busy state is
  // kept apart from the table.
  EXPECT_NE(byName("cleanup-zombies-spinner"), nullptr);

  // releaseOne returns true only if a held call was there to release.
  ASSERT_TRUE(core().releaseOne(testing::op("cleanupDeadConnections")));
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  settle();
  EXPECT_TRUE(byName("cleanup-zombies-button")->get_sensitive());
}

TEST_F(TunnelManagerActions, ACleanupEndingAfterTheDialogClosedShowsNothing) {
  core().hold(testing::op("cleanupDeadConnections"));
  core().replyValue(testing::op("cleanupDeadConnections"),
                    std::make_shared<const std::vector<std::string>>(
                        std::vector<std::string>{"proj-a:zone-a:a:22"}));
  setTable({{"proj-a:zone-a:web-1:3389", connected(5000)}});
  open();
  press("cleanup-zombies-button");
  press("tunnel-manager-close");
  // The close happens while the cleanup is still held, so its answer arrives after the dialog is
  // gone.
  ASSERT_EQ(root().openDialogCount(), 0u);

  ASSERT_TRUE(core().releaseOne(testing::op("cleanupDeadConnections")));
  // Only settle is used here, since there is no text to wait for. The late answer must neither
  // post a snackbar nor reopen a dialog.
  settle();
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(root().openDialogCount(), 0u);
}

}  // namespace
}  // namespace torvane::app::features::tunnel_manager
