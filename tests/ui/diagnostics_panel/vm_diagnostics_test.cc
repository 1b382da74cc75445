// The VM diagnostics page: its cards and rows from the diagnostics record, and its loading and
// error states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/diagnostics_panel/diagnostics_fixture.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Builds one record that fills most fields and leaves some out, so a single fetch shows some rows
// and hides others; the tests copy it and change it for each case.
VmDiagnostics fullRecord() {
  VmDiagnostics d;
  d.projectId = "alpha-project";
  // The zone differs from the zone-a that the request is sent with, so a vm-zone row that shows
  // zone-b proves the row is read from the record and not from the request.
  d.zone = "zone-b";
  d.status = "RUNNING";
  d.machineType = "e2-medium";
  // At the -08:00 offset, 07:08 is 15:08 UTC, which is the vm-created text the first test expects.
  d.creationTimestamp = "2024-03-05T07:08:09-08:00";
  // This is not a timestamp, and the first test expects it shown unchanged.
  d.lastStartTimestamp = "yesterday";
  d.guestAgent = GuestAgentStatus{true, std::string("linux"), std::string("12"),
                                  std::string("2026-01-01T00:00:00Z")};
  // The second interface has no subnetwork and no internal IP, so those rows stay hidden. The
  // first has no external IP, and that row shows None instead of being hidden.
  d.networkInterfaces = wire::makeList<NetworkInterface>(
      {{"default", std::string("subnet-a"), std::string("10.0.0.2"), std::nullopt,
        std::string("PREMIUM")},
       {"backend", std::nullopt, std::nullopt, std::string("34.1.2.3"), std::nullopt}});
  // The scratch disk has no type and no size, and both its flags are false: its type, size and
  // boot rows are hidden, but its auto-delete row shows No. The boot disk's size of 20 shows as 20
  // GB.
  d.disks = wire::makeList<DiskStatus>(
      {{"web-1-boot", std::string("pd-balanced"), 20u, true, true, "READ_WRITE"},
       {"scratch", std::nullopt, std::nullopt, false, false, "READ_ONLY"}});
  d.labels = wire::makeList<wire::StringPair>({{"team", "platform"}});
  return d;
}

class VmDiagnosticsTest : public DiagnosticsPanelTest {
 protected:
  // The diagnostics replies must be queued before this runs, because the page's first fetch
  // happens when it opens.
  void openOnTab() {
    core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
    open();
    showTab(kVmTab);
    settle();
  }
};

TEST_F(VmDiagnosticsTest, ShowsTheRecordsCardsAndRows) {
  core().replyValue(testing::op("getInstanceDiagnostics"), fullRecord());
  openOnTab();
  // Reads the arguments of the first getInstanceDiagnostics call. Each text() takes the next
  // argument in order: project, zone, then instance name.
  SentArguments sent(testing::op("getInstanceDiagnostics"), 0);
  EXPECT_EQ(sent.text(), "alpha-project");
  EXPECT_EQ(sent.text(), "zone-a");
  EXPECT_EQ(sent.text(), "web-1");
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"vm-status", "RUNNING"},
      {"vm-machine-type", "e2-medium"},
      {"vm-zone", "zone-b"},
      {"vm-project", "alpha-project"},
      {"vm-created", "2024-03-05 15:08"},
      {"vm-last-started", "yesterday"},
      {"guest-agent-status", "Reporting"},
      {"guest-agent-os-type", "linux"},
      {"guest-agent-heartbeat", "2026-01-01T00:00:00Z"},
      {"nic-1", "Interface 1"},
      {"nic-1-subnetwork", "subnet-a"},
      {"nic-1-external-ip", "None"},
      {"nic-1-tier", "PREMIUM"},
      {"nic-2-external-ip", "34.1.2.3"},
      {"disk-web-1-boot-boot", "Boot"},
      {"disk-web-1-boot-size", "20 GB"},
      {"disk-web-1-boot-auto-delete", "Yes"},
      {"disk-scratch-mode", "READ_ONLY"},
      {"disk-scratch-auto-delete", "No"},
  };
  for (const auto& [name, text] : rows) EXPECT_EQ(textOf(name), text) << name;
  // Each row is hidden because its field is unset or its flag is false. The guest-agent note
  // appears only when the agent is not reporting.
  for (const char* absent :
       {"vm-last-stopped", "guest-agent-note", "nic-2-subnetwork", "nic-2-internal-ip",
        "disk-scratch-type", "disk-scratch-size", "disk-scratch-boot"}) {
    EXPECT_FALSE(isShown(absent)) << absent;
  }
  EXPECT_TRUE(isShown("labels-card"));
  EXPECT_TRUE(byText("team: platform"));
}

struct StatusCase {
  const char* status;
  const char* colourClass;
};

TEST_F(VmDiagnosticsTest, TheStatusColourComparesExactlyAndNoLabelsMeansNoLabelsCard) {
  // One reply is queued per case before opening. The fetch on opening takes the first, and each
  // refresh press at the end of the loop takes the next. Lowercase running gets orange, not green,
  // so the status is matched case by case.
  const std::vector<StatusCase> cases = {
      {"RUNNING", "hue-green"}, {"STOPPED", "hue-grey"}, {"running", "hue-orange"}};
  for (const StatusCase& c : cases) {
    VmDiagnostics record = fullRecord();
    record.status = c.status;
    record.labels = wire::makeList<wire::StringPair>({});
    record.guestAgent.reporting = false;
    core().replyValue(testing::op("getInstanceDiagnostics"), record);
  }
  openOnTab();
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    // Replies land asynchronously, so this waits until this case's status is the one shown before
    // it checks the colour.
    ASSERT_TRUE(pumpUntil([&] { return textOf("vm-status") == c.status; }));
    EXPECT_TRUE(byName("vm-status")->get_style_context()->has_class(c.colourClass));
    EXPECT_FALSE(isShown("labels-card"));
    EXPECT_EQ(textOf("guest-agent-status"), "Not Reporting");
    EXPECT_TRUE(isShown("guest-agent-note"));
    press("vm-diagnostics-refresh");
  }
}

// Three replies in call order: a record for opening, a permission error for the refresh, and a
// record for the retry.
TEST_F(VmDiagnosticsTest, RefreshShowsTheSpinnerAndAFailureOffersRetry) {
  core().replyValue(testing::op("getInstanceDiagnostics"), fullRecord());
  core().replyNativeError(testing::op("getInstanceDiagnostics"), "PERMISSION_DENIED");
  core().replyValue(testing::op("getInstanceDiagnostics"), fullRecord());
  openOnTab();
  ASSERT_TRUE(isShown("vm-diagnostics-cards"));
  // Holding the call keeps the refresh pending, and only while it is pending can the spinner be
  // seen.
  core().hold(testing::op("getInstanceDiagnostics"));
  press("vm-diagnostics-refresh");
  EXPECT_TRUE(isShown("vm-diagnostics-loading"));
  EXPECT_FALSE(isShown("vm-diagnostics-cards"));
  ASSERT_TRUE(core().releaseOne(testing::op("getInstanceDiagnostics")));
  ASSERT_TRUE(pumpUntil([&] { return isShown("vm-diagnostics-error"); }));
  // PERMISSION_DENIED is told in the app's own words behind an Error: lead, not as the raw code.
  EXPECT_EQ(textOf("vm-diagnostics-error-text"),
            "Error: Access denied. Check your GCP permissions.");
  EXPECT_FALSE(isShown("vm-diagnostics-cards"));
  press("vm-diagnostics-retry");
  // The hold also covers the retry's call, so that call must be released too before the cards
  // return.
  ASSERT_TRUE(core().releaseOne(testing::op("getInstanceDiagnostics")));
  ASSERT_TRUE(pumpUntil([&] { return isShown("vm-diagnostics-cards"); }));
}

TEST_F(VmDiagnosticsTest, SpanishTexts) {
  // This is switched before opening, so the page is built with Spanish texts.
  useSpanish(true);
  core().replyValue(testing::op("getInstanceDiagnostics"), fullRecord());
  openOnTab();
  EXPECT_EQ(textOf("vm-status-card-title"), "Estado de la instancia");
  EXPECT_EQ(textOf("guest-agent-status"), "Informando");
  EXPECT_EQ(textOf("nic-1"), "Interfaz 1");
  EXPECT_EQ(textOf("nic-1-external-ip"), "Ninguna");
  EXPECT_EQ(textOf("disk-web-1-boot-boot"), "Arranque");
  EXPECT_EQ(textOf("disk-web-1-boot-auto-delete"), "Sí");
  EXPECT_TRUE(byText("Eliminación automática"));
  EXPECT_EQ(textOf("vm-diagnostics-refresh"), "Actualizar");
}

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
