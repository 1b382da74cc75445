// Exporting the logs from the title bar: the announcement, the dialog with the path, the failure.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <string>

#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// Long enough to check that the dialog shows the whole path, not a shortened one.
const std::string kLongPath =
    "/home/someone/.local/state/torvane/logs/exported/torvane-logs-2026-12-15T07-00-00-with-a-"
    "very-long-name-that-is-shown-whole.log";

class LogExportTest : public DashboardTest {
 protected:
  void SetUp() override {
    // Every test starts on the missing-CLI card, so exporting needs no sign-in.
    programStatus({false}, {false});
    showDashboard();
    ASSERT_TRUE(waitFor("cli-missing-card"));
  }
};

TEST_F(LogExportTest, AnnouncesTheExportThenShowsThePathWhole) {
  core().replyValue(testing::op("exportLogsToFile"), kLongPath);
  // The reply is queued and then held, so the announcement can be checked before the answer
  // arrives; releaseOne below lets it through.
  core().hold(testing::op("exportLogsToFile"));
  press("action-export-logs");
  EXPECT_EQ(snackbar(), "Exporting logs…");
  EXPECT_FALSE(shown("logs-exported-dialog"));
  ASSERT_TRUE(core().releaseOne(testing::op("exportLogsToFile")));
  ASSERT_TRUE(waitFor("logs-exported-dialog"));
  EXPECT_TRUE(byText("Logs Exported Successfully"));
  EXPECT_TRUE(byText("All logs have been consolidated and exported to:"));
  EXPECT_TRUE(byText("You can share this file for troubleshooting."));
  auto* path = dynamic_cast<Gtk::Label*>(byName("exported-log-path"));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->get_text(), kLongPath);
  EXPECT_TRUE(path->get_selectable());
  press("logs-exported-close");
  EXPECT_FALSE(shown("logs-exported-dialog"));
}

TEST_F(LogExportTest, ThePathIsNotSelectedOnOpenAndTheKeyboardStartsOnClose) {
  core().replyValue(testing::op("exportLogsToFile"), kLongPath);
  press("action-export-logs");
  ASSERT_TRUE(waitFor("logs-exported-dialog"));
  auto* path = dynamic_cast<Gtk::Label*>(byName("exported-log-path"));
  ASSERT_NE(path, nullptr);
  int start = 0;
  int end = 0;
  // get_selection_bounds returns false when no text is selected.
  EXPECT_FALSE(path->get_selection_bounds(start, end)) << "the path is not selected";
  EXPECT_EQ(focusedName(), "logs-exported-close");
}

TEST_F(LogExportTest, TheAnnouncementLastsTwoSeconds) {
  core().hold(testing::op("exportLogsToFile"));
  press("action-export-logs");
  // At 1900 ms the announcement is still up and at 2100 ms it is gone, so it ends between the two;
  // the held call keeps any dialog out of the way.
  clock_.advance(std::chrono::milliseconds(1900));
  settle();
  EXPECT_EQ(snackbar(), "Exporting logs…");
  clock_.advance(std::chrono::milliseconds(200));
  settle();
  EXPECT_EQ(snackbar(), "");
}

TEST_F(LogExportTest, AFailureShowsOnlyTheSnackbar) {
  // The native error text is appended unchanged after the failure prefix.
  core().replyNativeError(testing::op("exportLogsToFile"), "disk full");
  press("action-export-logs");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Failed to export logs: disk full"; }));
  EXPECT_FALSE(shown("logs-exported-dialog"));
}

TEST_F(LogExportTest, NothingIsShownWhenTheDashboardWentAway) {
  core().replyValue(testing::op("exportLogsToFile"), kLongPath);
  core().hold(testing::op("exportLogsToFile"));
  press("action-export-logs");
  // The dashboard goes away while the call is held, so the reply arrives after it and must not
  // open a dialog.
  removeDashboard();
  ASSERT_TRUE(core().releaseOne(testing::op("exportLogsToFile")));
  settle();
  EXPECT_FALSE(shown("logs-exported-dialog"));
}

TEST_F(LogExportTest, SpeaksSpanish) {
  useSpanish(true);
  core().replyValue(testing::op("exportLogsToFile"), kLongPath);
  press("action-export-logs");
  ASSERT_TRUE(waitFor("logs-exported-dialog"));
  EXPECT_TRUE(byText("Registros exportados correctamente"));
  EXPECT_TRUE(byText("Cerrar"));
}

TEST_F(LogExportTest, ASpanishFailureKeepsTheFailureText) {
  useSpanish(true);
  core().replyNativeError(testing::op("exportLogsToFile"), "disk full");
  press("action-export-logs");
  // Only the prefix is translated; the native text stays as given.
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Error al exportar registros: disk full"; }));
}

}  // namespace
}  // namespace torvane::app::features::dashboard
