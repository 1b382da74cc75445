// The panel's frame: its header, its three tabs, and pages that exist only while shown.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/togglebutton.h>

#include <ostream>
#include <string>

#include "tests/ui/diagnostics_panel/diagnostics_fixture.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Only the serial tab's read runs on opening; the other tabs' reads wait until their tab is shown.
TEST_F(DiagnosticsPanelTest, OpensOnTheSerialConsoleWhichFetchesAtOnce) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  open();
  EXPECT_EQ(textOf("diagnostics-panel-title"), "VM Diagnostics");
  EXPECT_EQ(textOf("diagnostics-panel-subtitle"), "web-1 (zone-a)");
  EXPECT_EQ(textOf("diagnostics-tab-serial"), "Serial Console");
  EXPECT_EQ(textOf("diagnostics-tab-vm"), "Diagnostics");
  EXPECT_EQ(textOf("diagnostics-tab-audit"), "Audit Logs");
  EXPECT_TRUE(isShown("serial-console-tab"));
  EXPECT_EQ(core().callCount(testing::op("getSerialOutput")), 1);
  EXPECT_EQ(core().callCount(testing::op("getInstanceDiagnostics")), 0);
  EXPECT_EQ(core().callCount(testing::op("getInstanceAuditLogs")), 0);
}

// The zone is put between brackets even when it is empty.
TEST_F(DiagnosticsPanelTest, AnEmptyZoneStillShowsItsBrackets) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  open("");
  EXPECT_EQ(textOf("diagnostics-panel-subtitle"), "web-1 ()");
}

// Each tab switch builds its page anew, so the search text, the chosen port and auto-refresh all
// go back to their defaults, and the refresh timer goes with the old page.
TEST_F(DiagnosticsPanelTest, APageStartsAfreshEachTimeItsTabIsShown) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  core().replyValue(testing::op("getInstanceAuditLogs"), wire::makeList<AuditLogEntry>({}));
  open();
  dynamic_cast<Gtk::Entry*>(byName("serial-search"))->set_text("kernel");
  choosePort(3);
  dynamic_cast<Gtk::ToggleButton*>(byName("serial-auto-refresh"))->set_active(true);
  settle();
  // While auto-refresh is on, exactly one timer is pending.
  EXPECT_EQ(clock_.pendingTimers(), 1u);

  showTab(kAuditTab);
  EXPECT_FALSE(isShown("serial-console-tab"));
  EXPECT_EQ(clock_.pendingTimers(), 0u) << "the refresh never outlives its page";
  EXPECT_EQ(core().callCount(testing::op("getInstanceAuditLogs")), 1);

  showTab(kSerialTab);
  EXPECT_EQ(textOf("serial-port"), "COM1");
  EXPECT_EQ(textOf("serial-search"), "");
  EXPECT_FALSE(dynamic_cast<Gtk::ToggleButton*>(byName("serial-auto-refresh"))->get_active());
  // Three fetches: one on opening, one for choosing port 3, and one when the tab is shown again.
  EXPECT_EQ(core().callCount(testing::op("getSerialOutput")), 3);
  // The third call's project, zone and instance texts are read past, so that the next value read
  // is the port, which is back at 1.
  SentArguments last(testing::op("getSerialOutput"), 2);
  last.text();
  last.text();
  last.text();
  EXPECT_EQ(last.value<std::uint8_t>(), 1);
}

TEST_F(DiagnosticsPanelTest, ClosingTakesThePageAway) {
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  open();
  press("diagnostics-panel-close");
  // Closing leaves no dialog open and removes the page.
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_FALSE(isShown("serial-console-tab"));
}

TEST_F(DiagnosticsPanelTest, SpanishTexts) {
  useSpanish(true);
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  open();
  EXPECT_EQ(textOf("diagnostics-panel-title"), "Diagnóstico de VM");
  EXPECT_EQ(textOf("diagnostics-tab-serial"), "Consola serie");
  EXPECT_EQ(textOf("diagnostics-tab-vm"), "Diagnóstico");
  EXPECT_EQ(textOf("diagnostics-tab-audit"), "Registros de auditoría");
}

// One tab's read, with the names of its refresh button and error view; the busy spinner's name is
// the refresh name followed by "-busy".
struct HangingRead {
  const char* what;
  DiagnosticsTab tab;
  const char* operation;
  const char* refresh;
  const char* error;
};

// Gives gtest the case's label for its output in place of the struct's raw bytes.
void PrintTo(const HangingRead& c, std::ostream* out) {
  *out << c.what;
}

class HangingReads : public DiagnosticsPanelTest,
                     public ::testing::WithParamInterface<HangingRead> {};

// A read that hangs leaves its spinner, yet Refresh asks again, and a failure ends in words.
TEST_P(HangingReads, CanBeAskedAgainAndEndInWordsWhenTheyFail) {
  const HangingRead& c = GetParam();
  core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
  core().replyValue(testing::op("getInstanceAuditLogs"), wire::makeList<AuditLogEntry>({}));
  // The first call is held and never released, so it stays in flight for the whole test.
  core().hold(testing::op(c.operation));
  open();
  // The serial tab is already shown on opening, so only the audit case switches tabs.
  if (c.tab != kSerialTab) showTab(c.tab);
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.operation)) >= 1; }));
  // The count is taken here so that the Refresh call can be told apart from any call made before
  // it.
  const int asked = core().callCount(testing::op(c.operation));
  EXPECT_TRUE(isShown(std::string(c.refresh) + "-busy"));
  ASSERT_TRUE(isSensitive(c.refresh)) << "a hanging read cannot be asked again";
  // Queued replies are dropped, so the call made by Refresh gets the HTTP 500 failure.
  core().clearReplies(testing::op(c.operation));
  core().replyNativeError(testing::op(c.operation), "HTTP 500: backend error");
  press(c.refresh);
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op(c.operation)) == asked + 1; }));
  // Only the newest call, the one made by Refresh, is released. Its failure must replace the
  // spinner even though the first call is still hanging.
  ASSERT_TRUE(core().releaseNewest(testing::op(c.operation)));
  ASSERT_TRUE(pumpUntil([&] { return isShown(c.error); }));
  EXPECT_FALSE(isShown(std::string(c.refresh) + "-busy"));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, HangingReads,
    ::testing::Values(HangingRead{"serial console", kSerialTab, "getSerialOutput", "serial-refresh",
                                  "serial-error"},
                      HangingRead{"audit logs", kAuditTab, "getInstanceAuditLogs", "audit-refresh",
                                  "audit-error"}));

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
