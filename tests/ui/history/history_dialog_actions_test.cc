// The history dialog's actions: selecting an entry's instance again, clearing the history after
// confirmation, the ways the dialog closes, and its Spanish texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/history/history_dialog_fixture.h"

namespace torvane::app::features::history {
namespace {

// Both keys have the form project:zone:name and differ only in the project, so a test that expects
// one of them proves the other same-named instance was not chosen.
constexpr char kAlphaWeb[] = "alpha-project:us-central1-a:web-1";
constexpr char kBetaWeb[] = "beta-project:us-central1-a:web-1";

// Both projects load, so both history entries start out found and offer connect again.
class HistoryActionsTest : public HistoryDialogTest {
 protected:
  // web-1 exists in both projects; the history remembers beta's, then alpha's.
  void SetUp() override {
    // The reply is set before either project is added, so the loads that addProject starts both
    // receive the single web-1 instance.
    core().replyValue(testing::op("listInstances"),
                      wire::makeList<GcpInstance>({instance("web-1")}));
    for (const char* project : {"alpha-project", "beta-project"}) {
      // Taking value() on each awaited add makes a failed project load fail setup here.
      torvane::testing::awaitFuture(
          container().notifier(state::multiProjectProvider).addProject(project))
          .value();
    }
    // Beta's ssh entry, five minutes old, ends up on top; alpha's rdp entry, one hour old, uses
    // the entry defaults for project and zone.
    remember({entry("web-1", "ssh", minutes(5), "beta-project"), entry("web-1", "rdp", hours(1))});
  }

  void activateRow(const std::string& key) {
    Gtk::Widget* row = byName("history-row-" + key);
    ASSERT_NE(row, nullptr) << key;
    row->activate();
    // Waits for the dialog's reaction to the activation, such as selecting and closing, before the
    // caller checks.
    settle();
  }
};

// byRow chooses between activating the whole row and pressing the row's connect-again button; name
// becomes the test's suffix.
struct ConnectCase {
  const char* name;
  bool byRow;
};

// Names the case in test listings.
void PrintTo(const ConnectCase& value, std::ostream* out) {
  *out << value.name;
}

class ConnectAgain : public HistoryActionsTest,
                     public ::testing::WithParamInterface<ConnectCase> {};

// The history is snapshotted after opening, so any reordering or new entry caused by the pick
// would show up in the comparison.
TEST_P(ConnectAgain, SelectsThatInstanceAndClosesWithoutConnecting) {
  openDialog();
  const std::vector<state::ConnectionHistoryEntry> before = history();
  if (GetParam().byRow) {
    activateRow(kBetaWeb);
  } else {
    press(std::string("connect-again-") + kBetaWeb);
  }
  EXPECT_EQ(selectedKey(), kBetaWeb) << "the instance key tells same-named instances apart";
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(history(), before);
  // No startConnection call shows that picking an entry only selects the instance.
  EXPECT_EQ(core().callCount(testing::op("startConnection")), 0);
}

// Yields one test per way of picking, suffixed PlayButton and RowTap.
INSTANTIATE_TEST_SUITE_P(Ways, ConnectAgain,
                         ::testing::Values(ConnectCase{"PlayButton", false},
                                           ConnectCase{"RowTap", true}),
                         [](const ::testing::TestParamInfo<ConnectCase>& info) {
                           return info.param.name;
                         });

TEST_F(HistoryActionsTest, TappingAnEntryThatIsNotFoundDoesNothing) {
  // Removing beta-project leaves beta's entry without a loaded instance, so its row shows the
  // not-found marker.
  torvane::testing::awaitFuture(
      container().notifier(state::multiProjectProvider).removeProject("beta-project"))
      .value();
  openDialog();
  // Confirms the row really is in its not-found state before activating it.
  ASSERT_NE(byName(std::string("not-found-") + kBetaWeb), nullptr);
  activateRow(kBetaWeb);
  EXPECT_TRUE(dialogShown());
  EXPECT_EQ(selectedKey(), "");
}

TEST_F(HistoryActionsTest, ClearEmptiesTheHistoryAfterConfirmation) {
  openDialog();
  press("clear-history-button");
  ASSERT_NE(byName("confirm-dialog"), nullptr);
  EXPECT_NE(byText("Clear History"), nullptr);
  EXPECT_NE(byText("Are you sure you want to clear all connection history?"), nullptr);
  press("dialog-confirm");
  // The clear finishes asynchronously, so the test pumps until the history is empty, then settles
  // so the dialog redraws its empty state.
  ASSERT_TRUE(pumpUntil([&] { return history().empty(); }));
  settle();

  EXPECT_TRUE(dialogShown()) << "the dialog stays open";
  EXPECT_NE(byText("No connection history"), nullptr);
  EXPECT_EQ(byName("clear-history-button"), nullptr);
  // The clear also reaches persistence: the history preference is no longer stored.
  EXPECT_FALSE(store_.stored(plugins::preference_keys::kConnectionHistory));
}

TEST_F(HistoryActionsTest, CancellingTheClearChangesNothing) {
  openDialog();
  const std::vector<state::ConnectionHistoryEntry> before = history();
  // Reopens the confirmation so the second cancel path, Escape, can be tried on a fresh dialog.
  press("clear-history-button");
  press("dialog-cancel");
  press("clear-history-button");
  // Escape is delivered to a widget inside the confirmation dialog, so the confirmation, not the
  // history dialog, receives it.
  ui::testing::pressKey(*byName("dialog-cancel"), GDK_KEY_Escape);
  settle();
  EXPECT_EQ(byName("confirm-dialog"), nullptr);
  EXPECT_TRUE(dialogShown());
  EXPECT_EQ(history(), before);
  EXPECT_NE(byName(std::string("history-row-") + kAlphaWeb), nullptr);
}

struct CloseCase {
  const char* name;
  // Points at one of the fixture's no-argument close helpers; closeDialog calls it on the running
  // test.
  void (HistoryDialogTest::*close)();
};

// Names the case in test listings.
void PrintTo(const CloseCase& value, std::ostream* out) {
  *out << value.name;
}

class HistoryDialogClosing : public HistoryActionsTest,
                             public ::testing::WithParamInterface<CloseCase> {
 protected:
  // The pointer-to-member call works because this fixture derives from HistoryDialogTest.
  void closeDialog() { (this->*GetParam().close)(); }
};

TEST_P(HistoryDialogClosing, ClosesAndChangesNothing) {
  openDialog();
  const std::vector<state::ConnectionHistoryEntry> before = history();
  closeDialog();
  EXPECT_FALSE(dialogShown());
  // No dialog may remain on the root's stack after closing.
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(history(), before);
  EXPECT_EQ(selectedKey(), "");
}

TEST_P(HistoryDialogClosing, InstancesArrivingAfterwardsAreHarmless) {
  // Holding listInstances keeps the refresh's replies pending until the dialog has been closed.
  core().hold(testing::op("listInstances"));
  async::spawn(container().notifier(state::multiProjectProvider).refreshAllProjects(), "refresh");
  openDialog();
  // Three or more calls means held requests are in flight while the dialog is open.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) >= 3; }));
  closeDialog();
  ASSERT_FALSE(dialogShown());
  while (core().releaseOne(testing::op("listInstances"))) settle();
  settle();
  // No error message and no reopened dialog result from the late replies.
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(root().openDialogCount(), 0u);
}

// Runs each closing test once per close path: the Close button, Escape, and code.
INSTANTIATE_TEST_SUITE_P(
    Paths, HistoryDialogClosing,
    ::testing::Values(CloseCase{"CloseButton", &HistoryDialogTest::closeWithButton},
                      CloseCase{"Escape", &HistoryDialogTest::closeWithEscape},
                      CloseCase{"FromCode", &HistoryDialogTest::closeFromCode}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(HistoryActionsTest, TheKeyboardStartsOnTheFirstEntryNotOnClear) {
  openDialog();
  // Beta's row is on top because it was remembered first, and focus starts there rather than on
  // the clear button.
  EXPECT_EQ(focusedName(), std::string("history-row-") + kBetaWeb);
}

TEST_F(HistoryActionsTest, EscapeStillClosesAfterTheFocusedRowWasRedrawn) {
  openDialog();
  // Focus sits on a button inside a row that is rebuilt when the history changes.
  byName(std::string("connect-again-") + kAlphaWeb)->grab_focus();
  // Adding an entry changes the history and redraws the list while the dialog is open.
  torvane::testing::awaitFuture(container()
                                    .notifier(state::connectionHistoryProvider)
                                    .addEntry(entry("db-9", "vnc", seconds(1))))
      .value();
  settle();
  closeWithEscape();
  EXPECT_FALSE(dialogShown());
}

TEST_F(HistoryActionsTest, ClosingTheDialogDuringTheClearConfirmationKeepsTheHistory) {
  openDialog();
  const std::vector<state::ConnectionHistoryEntry> before = history();
  press("clear-history-button");
  // Dismissing every dialog while the confirmation is open closes both without running the clear.
  root().cancelAllDialogs();
  settle();
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(history(), before);
}

TEST_F(HistoryActionsTest, SpeaksSpanishWhenSpanishIsActive) {
  useSpanish(true);
  // Removing beta-project gives a not-found row, whose Spanish tooltip is checked below.
  torvane::testing::awaitFuture(
      container().notifier(state::multiProjectProvider).removeProject("beta-project"))
      .value();
  openDialog();
  for (const char* text :
       {"Historial de conexiones", "Borrar", "Cerrar", "hace 5 min", "hace 1 h"}) {
    EXPECT_NE(byText(text), nullptr) << text;
  }
  EXPECT_EQ(byName(std::string("connect-again-") + kAlphaWeb)->get_tooltip_text(),
            "Conectar de nuevo");
  EXPECT_EQ(byName(std::string("not-found-") + kBetaWeb)->get_tooltip_text(),
            "VM no encontrada en los proyectos actuales");

  // Runs the clear flow to check the confirmation texts and the empty-state texts in Spanish.
  press("clear-history-button");
  EXPECT_NE(byText("Borrar historial"), nullptr);
  EXPECT_NE(byText("¿Confirma que desea borrar todo el historial de conexiones?"), nullptr);
  EXPECT_NE(byText("Cancelar"), nullptr);
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return history().empty(); }));
  settle();
  EXPECT_NE(byText("Sin historial de conexiones"), nullptr);
  EXPECT_NE(byText("Las conexiones recientes aparecerán aquí"), nullptr);
}

}  // namespace
}  // namespace torvane::app::features::history
