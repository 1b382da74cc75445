// The cloud's names and fields, and outside programs' texts, on the instance tools' screens: each
// screen is walked as the user goes, and what it draws (the label, its tooltip, what screen
// readers hear, an offered field) shows escaped what the text would hide or reorder, one line
// where it is one line, while markup and Markdown are drawn as the characters they are.
#include <atkmm/object.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/state/snapshots/resource_name_rule.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/ui/outside_text/outside_text_table.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using torvane::testing::HostileText;
using torvane::testing::unseenIn;

// What one place of a screen draws, and what it should draw; `lines` for a text of lines.
struct Drawn {
  // Names the place drawn; it is streamed with each failure so a mismatch points at the widget.
  std::string where;
  // What the widget actually shows or, for the accessible entry, what screen readers hear.
  std::string text;
  // Built from hostile.shown or hostile.shownInLines, the escaped form, with the fixed text that
  // surrounds it kept unchanged.
  std::string expected;
  // Passed as unseenIn's second argument, and set exactly where the expectation is built with
  // shownInLines.
  bool lines = false;
};

// Declared ahead so ToolScreen's walk can take the fixture by reference before the fixture is
// defined.
class ToolScreensOutsideText;

// One row of the table: walk drives a screen with the outside text and returns every place it
// drew, each with its expectation.
struct ToolScreen {
  const char* what;
  // Every walk returns all of its places at once, and the test checks each of them in turn.
  std::function<std::vector<Drawn>(ToolScreensOutsideText&, const HostileText&)> walk;
};

// Makes gtest print a row by its `what` instead of the bytes of the std::function.
void PrintTo(const ToolScreen& screen, std::ostream* out) {
  *out << screen.what;
}

// The fixture inherits the shown page and the (row, HostileText) parameter from OutsideTextTable,
// and adds the two helpers below.
class ToolScreensOutsideText : public OutsideTextTable<ToolScreen> {
 public:
  // The label's text and what screen readers hear of it.
  std::vector<Drawn> label(const std::string& where, const std::string& name,
                           const std::string& expected, bool lines = false) {
    // byName can return null when the widget was never made.
    Gtk::Widget* widget = byName(name);
    // In that case the "<absent …>" marker can never equal `expected`, so the case fails with the
    // widget's name instead of dereferencing null.
    const std::string heard =
        widget ? std::string(widget->get_accessible()->get_name()) : "<absent " + name + ">";
    // Two entries with the same expectation: the visible label text and its accessible name must
    // both show the escaped form.
    return {{where, textOf(name), expected, lines}, {where + ", heard", heard, expected, lines}};
  }

  // Opens the snapshot manager of web-1, whose one snapshot is `snapshot`.
  void openSnapshots(const GcpSnapshot& snapshot) {
    // The replies are queued before the dialog is spawned, so the list and the boot disk are
    // waiting when it asks for them.
    core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot}));
    core().replyValue(testing::op("getBootDiskName"), std::string("web-1"));
    async::spawn(snapshot_manager_dialog::showSnapshotManager(
        context(), {"alpha-project", "zone-a", "web-1"}));
    // The card's widget name holds the raw snapshot name, and the card's other widget names are
    // built on it by appending suffixes.
    EXPECT_TRUE(pumpUntil([&] { return isShown("snapshot-" + snapshot.name); }));
  }
};

void append(std::vector<Drawn>& to, std::vector<Drawn> more) {
  // `more` is taken by value, so a helper's result can be passed in directly.
  to.insert(to.end(), more.begin(), more.end());
}

// Places the raw text between fixed words in the name, the source disk and the description. This
// lets each expectation check that the text before and after it is drawn unaltered. The status
// stays plain here.
GcpSnapshot snapshotWith(const HostileText& hostile) {
  GcpSnapshot snapshot;
  snapshot.name = "snap" + hostile.raw + "gpj.exe";
  snapshot.status = "READY";
  snapshot.creationTimestamp = "2024-03-05T07:08:09Z";
  snapshot.sourceDisk = "data" + hostile.raw + "disk";
  snapshot.diskSizeGb = 10;
  snapshot.description = "nightly " + hostile.raw + " copy";
  return snapshot;
}

std::vector<Drawn> snapshotCard(ToolScreensOutsideText& t, const HostileText& hostile) {
  GcpSnapshot snapshot = snapshotWith(hostile);
  // Only the card walk makes the status hostile, because the card is the one screen where the
  // status is checked.
  snapshot.status = "READY" + hostile.raw;
  t.openSnapshots(snapshot);
  const std::string card = "snapshot-" + snapshot.name;
  std::vector<Drawn> drawn =
      t.label("the name", card + "-name", "snap" + hostile.shown + "gpj.exe");
  append(drawn, t.label("the status", card + "-status", "READY" + hostile.shown));
  append(drawn, t.label("the source", card + "-source", "Source: data" + hostile.shown + "disk"));
  // The description is the one card field checked as lines, so its expectation uses shownInLines.
  append(drawn, t.label("the description", card + "-description",
                        "nightly " + hostile.shownInLines() + " copy", true));
  return drawn;
}

// Checks the escaped name twice: in the confirmation dialog before deleting, and in the snackbar
// after it.
std::vector<Drawn> deletingASnapshot(ToolScreensOutsideText& t, const HostileText& hostile) {
  const GcpSnapshot snapshot = snapshotWith(hostile);
  t.openSnapshots(snapshot);
  t.press("snapshot-" + snapshot.name + "-delete");
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("delete-snapshot-dialog"); }));
  const std::string shown = "snap" + hostile.shown + "gpj.exe";
  std::vector<Drawn> drawn = t.label("the confirmation", "delete-snapshot-name", shown);
  // The delete reply and an empty list for the listing that follows are queued only now, just
  // before the confirm press consumes them.
  t.core().replyUnit(testing::op("deleteSnapshot"));
  t.core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>({}));
  t.press("dialog-confirm");
  // The snackbar is read only once it holds text; reading it earlier would give an empty string.
  EXPECT_TRUE(t.pumpUntil([&] { return !t.snackbar().empty(); }));
  drawn.push_back({"the snackbar", t.snackbar(), "Snapshot \"" + shown + "\" deleted."});
  return drawn;
}

std::vector<Drawn> restoringASnapshot(ToolScreensOutsideText& t, const HostileText& hostile) {
  const GcpSnapshot snapshot = snapshotWith(hostile);
  t.openSnapshots(snapshot);
  t.press("snapshot-" + snapshot.name + "-restore");
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("restore-disk-name"); }));
  const std::string intro =
      "A new disk will be created from snapshot \"snap" + hostile.shown + "gpj.exe\".";
  // The offered disk name is derived by the dialog, so it is compared with itself. Only the naming
  // rule and unseenIn judge it.
  const std::string offered = t.textOf("restore-disk-name");
  // The offered name is the one sent: a name the cloud takes, with nothing hidden in it.
  const std::string problem =
      state::resourceNameProblem(offered) ? "breaks the naming rule" : "follows the naming rule";
  // byText only tells whether a widget with exactly the intro text exists. When none does, a "<no
  // text …>" marker stands in and fails against the intro.
  return {{"the form's text", t.byText(intro) ? intro : "<no text " + intro + ">", intro},
          {"the offered disk name", offered, offered},
          {"the offered disk name's rule", problem, "follows the naming rule"}};
}

std::vector<Drawn> creatingASnapshot(ToolScreensOutsideText& t, const HostileText& hostile) {
  t.core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>({}));
  // Here the hostile text arrives through the boot disk name the core reports, not through a
  // snapshot.
  t.core().replyValue(testing::op("getBootDiskName"), "boot" + hostile.raw + "disk");
  async::spawn(snapshot_manager_dialog::showSnapshotManager(t.context(),
                                                            {"alpha-project", "zone-a", "web-1"}));
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("snapshot-tabs"); }));
  // The user opens the tab "Create".
  dynamic_cast<Gtk::Notebook*>(t.byName("snapshot-tabs"))->set_current_page(1);
  // The tab's content is built only after the page changes, so the walk waits for the label before
  // reading it.
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("boot-disk-name"); }));
  return t.label("the boot disk", "boot-disk-name", "boot" + hostile.shown + "disk");
}

// Puts the raw text in the check's message, suggestion and details. The message is checked as one
// line, and also through its tooltip.
std::vector<Drawn> doctorCheck(ToolScreensOutsideText& t, const HostileText& hostile) {
  DoctorCheckResult check =
      reportedCheck("vm_running", "VM running", DoctorCheckCategory::vmStatus,
                    DoctorCheckStatus::warning, "The VM is TERMINATED" + hostile.raw + "STOPPED");
  check.suggestion = "Wait for " + hostile.raw + " to end";
  check.details = "The instance said " + hostile.raw + " and no more";
  t.openDoctorWith(check);
  const std::string message = "The VM is TERMINATED" + hostile.shown + "STOPPED";
  std::vector<Drawn> drawn = t.label("the message", "doctor-check-0-message", message);
  Gtk::Widget* shown = t.byName("doctor-check-0-message");
  // The tooltip must carry the same escaped text as the message. A missing widget yields "<no
  // message>", which cannot match.
  drawn.push_back({"the message's tooltip",
                   shown ? std::string(shown->get_tooltip_text()) : "<no message>", message});
  // The suggestion may span lines, so it is checked with lines set.
  append(drawn, t.label("the suggestion", "doctor-check-0-suggestion",
                        "Wait for " + hostile.shownInLines() + " to end", true));
  // Worked example: for a raw "\n" the expectation is "The instance said  and no more", with two
  // spaces, because the details widget runs its lines together.
  append(drawn, t.label("the details", "doctor-check-0-details",
                        // A text limited to a few lines runs its lines together.
                        "The instance said " +
                            (hostile.raw == "\n" ? std::string() : hostile.shownInLines()) +
                            " and no more",
                        true));
  return drawn;
}

// Sets up sshfs as available, an open connection on port 40022, and a mount that fails with a
// message holding the raw text. It then checks the short error line and the details separately.
std::vector<Drawn> sshfsRefusedMount(ToolScreensOutsideText& t, const HostileText& hostile) {
  SshfsStatus sshfs;
  sshfs.available = true;
  sshfs.extraFlag = true;
  t.core().replyValue(testing::op("getSshfsStatus"), sshfs);
  t.core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>({}));
  t.core().replyValue(testing::op("getUsername"), std::string("ada"));
  t.core().replyValue(testing::op("getDefaultSshfsMountPoint"), std::string("/home/tester/m"));
  // This port is the same 40022 the dialog is opened with further down.
  t.core().replyValue(testing::op("startConnection"), uint16_t{40022});
  // Blocks until connect resolves, so the connection is active before the mount dialog opens.
  torvane::testing::awaitFuture(t.container()
                                    .notifier(state::activeConnectionsProvider)
                                    .connect({"alpha-project", "zone-a", "web-1"}, 22));
  const std::string said = "read: Connection reset by peer " + hostile.raw + " (kex)";
  // The refusal carries the raw text inside its message, next to the mount point the form offers.
  t.core().replyValue(testing::op("sshfsMount"),
                      MountResult{false, std::nullopt, "sshfs could not mount /home/ada: " + said,
                                  "/home/tester/m"});
  // The holder reads the status and the mounts before the dialog opens, as the dashboard does.
  t.container().read(state::sshfsMountProvider);
  // Lets the provider's reads of status and mounts finish before the dialog is spawned.
  t.settle();
  async::spawn(sshfs_mount_dialog::showSshfsMountDialog(
      t.context(), {"alpha-project", "zone-a", "web-1"}, 40022));
  // The walk waits until the form holds the core's username and mount point, so the press below
  // mounts with those values.
  EXPECT_TRUE(t.pumpUntil([&] {
    return t.textOf("sshfs-username") == "ada" && t.textOf("sshfs-mount-point") == "/home/tester/m";
  }));
  // The remote path is read from the form rather than assumed, and the short error line is
  // expected to repeat it.
  const std::string remotePath = t.textOf("sshfs-remote-path");
  t.press("sshfs-mount");
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("sshfs-error-details"); }));
  std::vector<Drawn> drawn =
      t.label("the words", "sshfs-error-text", "sshfs could not mount " + remotePath + ".");
  append(drawn, t.label("the details", "sshfs-error-details-text",
                        "sshfs could not mount /home/ada: read: Connection reset by peer " +
                            hostile.shownInLines() + " (kex)",
                        true));
  return drawn;
}

// Here the hostile text is in the VM's name, which is handed to the doctor. The start_vm fix
// action gives the check a fix button whose question names the VM.
std::vector<Drawn> doctorFixQuestion(ToolScreensOutsideText& t, const HostileText& hostile) {
  DoctorCheckResult check = reportedCheck("vm_running", "VM running", DoctorCheckCategory::vmStatus,
                                          DoctorCheckStatus::fail, "The VM is TERMINATED");
  check.fixAction = "start_vm";
  t.openDoctorWith(check, "web" + hostile.raw + "-1");
  t.press("doctor-check-0-fix");
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("dialog-text"); }));
  // The question must quote the escaped name, for example "web" + shown + "-1".
  return {{"the confirmation", t.textOf("dialog-text"),
           "Start the VM instance \"web" + hostile.shown + "-1\"?"}};
}

// Both the label's key and its value carry the raw text, and the chip joins them as "key: value".
std::vector<Drawn> vmLabels(ToolScreensOutsideText& t, const HostileText& hostile) {
  VmDiagnostics record;
  record.zone = "zone-a";
  record.status = "RUNNING";
  record.labels = wire::makeList<wire::StringPair>({{"team" + hostile.raw, "red" + hostile.raw}});
  // The serial output request is answered with an error, and only the instance facts are filled
  // in.
  t.core().replyNativeError(testing::op("getSerialOutput"), "SERIAL_PORT_DISABLED");
  t.core().replyValue(testing::op("getInstanceDiagnostics"), record);
  async::spawn(showDiagnosticsPanel(t.context(), {"alpha-project", "zone-a", "web-1"}));
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("diagnostics-tabs"); }));
  // The user opens the tab of the VM's facts.
  dynamic_cast<Gtk::Notebook*>(t.byName("diagnostics-tabs"))->set_current_page(1);
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("labels-card"); }));
  const std::string chip = "team" + hostile.shown + ": red" + hostile.shown;
  // byText looks for a widget whose text is exactly the chip. When none exists, a "<no chip …>"
  // marker stands in and fails.
  return {{"the label's chip", t.byText(chip) ? chip : "<no chip " + chip + ">", chip}};
}

// The diagnostics panel opened on its tab `page` with the VM's facts `record`, as the user goes.
void openDiagnostics(ToolScreensOutsideText& t, const VmDiagnostics& record, int page,
                     const std::string& shownName) {
  // Same opening as in vmLabels, but with the tab index and the widget to wait for given by the
  // caller.
  t.core().replyNativeError(testing::op("getSerialOutput"), "SERIAL_PORT_DISABLED");
  t.core().replyValue(testing::op("getInstanceDiagnostics"), record);
  async::spawn(showDiagnosticsPanel(t.context(), {"alpha-project", "zone-a", "web-1"}));
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown("diagnostics-tabs"); }));
  dynamic_cast<Gtk::Notebook*>(t.byName("diagnostics-tabs"))->set_current_page(page);
  // The walk waits for `shownName` because the chosen tab builds its widgets only after the page
  // changes.
  EXPECT_TRUE(t.pumpUntil([&] { return t.isShown(shownName); }));
}

// Puts the raw text in every field of the VM's facts. Several values end with text laid out like
// another row of the card, and each expectation keeps that text inside its own value.
std::vector<Drawn> diagnosticsCards(ToolScreensOutsideText& t, const HostileText& hostile) {
  // Any VM's guest writes its attributes; the cloud's fields come as the API has them.
  VmDiagnostics record;
  record.zone = "zone" + hostile.raw + "a";
  record.projectId = "alpha" + hostile.raw + "project";
  record.status = "RUNNING" + hostile.raw + "Last Started     2099-01-01";
  record.machineType = "e2" + hostile.raw + "small";
  record.lastStartTimestamp = "2024-03-05T07:08:09Z" + hostile.raw;
  record.guestAgent.reporting = true;
  record.guestAgent.osType = "debian" + hostile.raw + "Last Heartbeat     2099-01-01 (forged row)";
  record.guestAgent.osVersion = "12" + hostile.raw + "bookworm";
  record.guestAgent.lastHeartbeat = "2024-03-05" + hostile.raw;
  NetworkInterface nic;
  nic.network = "net" + hostile.raw + "work";
  nic.subnetwork = "sub" + hostile.raw + "net";
  nic.internalIp = "10.0.0.2" + hostile.raw;
  nic.externalIp = "203.0.113.9" + hostile.raw;
  nic.tier = "PREMIUM" + hostile.raw;
  record.networkInterfaces = wire::makeList<NetworkInterface>({nic});
  DiskStatus disk;
  disk.name = "data" + hostile.raw + "disk";
  disk.type = "pd" + hostile.raw + "ssd";
  disk.mode = "READ_WRITE" + hostile.raw;
  record.disks = wire::makeList<DiskStatus>({disk});
  // Tab 1 is opened, and the status card marks that its widgets are drawn.
  openDiagnostics(t, record, 1, "vm-status-card");
  const std::string& shown = hostile.shown;
  std::vector<Drawn> drawn;
  // Each widget name is paired with its escaped expectation. The disk widgets' names are built
  // from the raw disk name, as the panel names them.
  for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
           {"vm-status", "RUNNING" + shown + "Last Started     2099-01-01"},
           {"vm-machine-type", "e2" + shown + "small"},
           {"vm-zone", "zone" + shown + "a"},
           {"vm-project", "alpha" + shown + "project"},
           {"guest-agent-os-type", "debian" + shown + "Last Heartbeat     2099-01-01 (forged row)"},
           {"guest-agent-os-version", "12" + shown + "bookworm"},
           {"guest-agent-heartbeat", "2024-03-05" + shown},
           {"nic-1-network", "net" + shown + "work"},
           {"nic-1-subnetwork", "sub" + shown + "net"},
           {"nic-1-internal-ip", "10.0.0.2" + shown},
           {"nic-1-external-ip", "203.0.113.9" + shown},
           {"nic-1-tier", "PREMIUM" + shown},
           {"disk-" + disk.name, "data" + shown + "disk"},
           {"disk-" + disk.name + "-type", "pd" + shown + "ssd"},
           {"disk-" + disk.name + "-mode", "READ_WRITE" + shown},
       }) {
    // `lines` stays false, so every one of these fields is checked as a single line.
    drawn.push_back({name, t.textOf(name), expected});
  }
  // A start time that is not one is shown as it came.
  drawn.push_back({"vm-last-started", t.textOf("vm-last-started"), "2024-03-05T07:08:09Z" + shown});
  // The start time carries the outside text, so it is not a real time and is expected to be shown
  // as it came.
  return drawn;
}

// Puts the raw text in every text field of one audit entry. The panel's tab 2 is then opened on
// it, with the entry's tile expanded.
std::vector<Drawn> auditLogDetails(ToolScreensOutsideText& t, const HostileText& hostile) {
  AuditLogEntry entry;
  entry.timestamp = "2024-03-05T07:08:09Z";
  entry.severity = "WARNING" + hostile.raw + "Resource     forged";
  entry.logName = "cloudaudit" + hostile.raw + "activity";
  entry.resourceType = "gce" + hostile.raw + "instance";
  entry.resourceName = "projects/alpha" + hostile.raw + "/instances/web-1";
  entry.methodName = "v1.compute" + hostile.raw + "setMetadata";
  // The status is drawn as the code, " - ", then the message, so this gives "7 - denied" + shown +
  // "again".
  entry.statusCode = 7;
  entry.statusMessage = "denied" + hostile.raw + "again";
  entry.request = "{\"items\":" + hostile.raw + "[]}";
  t.core().replyValue(testing::op("getInstanceAuditLogs"), wire::makeList<AuditLogEntry>({entry}));
  // Empty facts are enough here, because only the audit tab is read.
  openDiagnostics(t, VmDiagnostics{}, 2, "audit-entry-0");
  // The tile is expanded so the detail widgets are drawn before their texts are read.
  dynamic_cast<common::ExpandableTile*>(t.byName("audit-entry-0"))->setExpanded(true);
  t.settle();
  const std::string& shown = hostile.shown;
  // Only the status and the request are checked as lines; the other fields must stay one line.
  return {
      {"the title", t.textOf("audit-entry-0-title"), "v1.compute" + shown + "setMetadata"},
      {"the severity", t.textOf("audit-entry-0-severity"),
       "WARNING" + shown + "Resource     forged"},
      {"the resource", t.textOf("audit-entry-0-resource"),
       "projects/alpha" + shown + "/instances/web-1"},
      {"the resource type", t.textOf("audit-entry-0-resource-type"), "gce" + shown + "instance"},
      {"the log", t.textOf("audit-entry-0-log"), "cloudaudit" + shown + "activity"},
      {"the status", t.textOf("audit-entry-0-status"),
       "7 - denied" + hostile.shownInLines() + "again", true},
      {"the request", t.textOf("audit-entry-0-request"),
       "{\"items\":" + hostile.shownInLines() + "[]}", true},
  };
}

const std::vector<ToolScreen>& toolScreens() {
  // Kept static, so the test names and their parameters stay the same for every call.
  static const std::vector<ToolScreen> table{
      {"SnapshotCard", snapshotCard},
      {"DeletingASnapshot", deletingASnapshot},
      {"RestoringASnapshot", restoringASnapshot},
      {"CreatingASnapshot", creatingASnapshot},
      {"DoctorCheck", doctorCheck},
      {"SshfsRefusedMount", sshfsRefusedMount},
      {"DoctorFixQuestion", doctorFixQuestion},
      {"VmLabels", vmLabels},
      {"DiagnosticsCards", diagnosticsCards},
      {"AuditLogDetails", auditLogDetails},
  };
  return table;
}

// Every place a walk returns must equal its escaped expectation. unseenIn must also report nothing
// for it.
TEST_P(ToolScreensOutsideText, IsDrawnEscapedAndAsTheCharactersItHolds) {
  const auto& [screen, hostile] = GetParam();
  // The walk runs once per case, against this case's fixture and the outside text from its
  // parameter.
  for (const Drawn& drawn : screen.walk(*this, hostile)) {
    EXPECT_EQ(drawn.text, drawn.expected) << drawn.where;
    EXPECT_EQ(unseenIn(drawn.text, drawn.lines), std::vector<std::string>{}) << drawn.where;
  }
}

// cases pairs every screen with every outside text. RowAndHostileName names each case by the row's
// `what`, then by the text's name.
INSTANTIATE_TEST_SUITE_P(HostileSet, ToolScreensOutsideText,
                         ToolScreensOutsideText::cases(toolScreens()), RowAndHostileName());

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
