// Every screen that tells of a failure, walked down its failure path over the fake native core:
// what it shows is in the user's words, with the raw text of the CLI or the native core under
// "Details" and nowhere else.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/snapshot_manager/snapshot_manager_fixture.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::common {
namespace {

// What the CLI printed for a reset on a VM that runs Linux: its progress lines, then its error.
const std::string kPasswordOnLinux =
    "Resetting and retrieving password for [bars-ui] on [ssh-1]\n"
    "Updated [https://compute.googleapis.com/compute/v1/projects/alpha-project/zones/zone-a/"
    "instances/ssh-1].\n"
    "ERROR: (gcloud.compute.reset-windows-password) The instance ssh-1 does not run Windows.";
// The disks.create error whose message ends in a colon; its reason is the list item on the next
// line.
const std::string kMethodNotAllowed =
    "ERROR: (gcloud.compute.disks.create) Could not fetch resource:\n - Method not allowed";
// A status code and number come ahead of the CLI's own text; the manual lookup tells it as
// Resource not found.
const std::string kNotFound =
    "NOT_FOUND (404): ERROR: (gcloud.compute.instances.describe) Could not fetch resource:\n"
    " - The resource 'projects/alpha-project/zones/zone-a/instances/gone' was not found";
// A crash report whose cause is a refused connection. Every path that uses it expects the network
// words and never the report itself.
const std::string kCrashed =
    "ERROR: gcloud crashed (ConnectionError): HTTPSConnectionPool(host='oauth2.googleapis.com', "
    "port=443): Max retries exceeded with url: /token (Caused by NewConnectionError('Failed to "
    "establish a new connection: [Errno 111] Connection refused'))\n\n"
    "If you would like to report this issue, please run the following command:\n"
    "  gcloud feedback\n";
// A tunnel refusal with code 4033, which the tunnel card is expected to tell as an access denial.
const std::string kTunnelRefused =
    "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4033: 'not authorized'].";
// Nothing in this message matches a known kind, so each screen keeps it as the cause after its
// lead.
const std::string kUnexpected = "ERROR: (gcloud.compute.snapshots.delete) Unexpected answer";

// Texts that belong under Details only: the failure types' printed forms and the CLI's own marks.
constexpr std::string_view kRawMarks[] = {"NativeError(", "NativeFault(",
                                          "ERROR: ", "gcloud feedback"};

// Declared ahead so that FailurePath's walk can take the fixture, which is itself parameterised on
// FailurePath.
class FailuresShownTest;

// One row per screen: how to reach its failure, and what must and must not be shown there.
struct FailurePath {
  const char* screen;
  // Programs the failure, opens the screen and does what the user does until it tells of it.
  std::function<void(FailuresShownTest&)> walk;
  // A piece of the raw text that Details must show.
  std::string raw;
  // The words shown in its place.
  std::string words;
};

// When a row fails, gtest prints the screen's name instead of trying to print the callable.
void PrintTo(const FailurePath& path, std::ostream* os) {
  *os << path.screen;
}

// The using declarations make the bases' protected helpers public. The walks in kPaths and the
// open helpers are free functions and lambdas outside the class, and they need to call these
// helpers.
class FailuresShownTest : public ToolScreenTest, public ::testing::WithParamInterface<FailurePath> {
 public:
  // Each test starts with an empty box shown as its page.
  FailuresShownTest() { show(page_); }

  // What the walks of the table do, as a user would.
  using testing::ScreenTest::byName;
  using testing::ScreenTest::clock_;
  using testing::ScreenTest::container;
  using testing::ScreenTest::context;
  using testing::ScreenTest::core;
  using testing::ScreenTest::press;
  using testing::ScreenTest::pumpUntil;
  using testing::ScreenTest::settle;
  using testing::ScreenTest::snackbar;
  using ToolScreenTest::isSensitive;
  using ToolScreenTest::isShown;
  using ToolScreenTest::waitFor;

  // Every text the user can see now: labels, buttons and tooltips of mapped widgets, less what a
  // closed expander holds (GTK keeps it mapped).
  std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    // Only mapped widgets count, because GTK can leave widgets in the tree that are not on screen.
    for (Gtk::Widget* widget : ui::findAll(root(), [](Gtk::Widget& w) { return w.get_mapped(); })) {
      if (inClosedExpander(*widget)) continue;
      if (auto* label = dynamic_cast<Gtk::Label*>(widget)) texts.push_back(label->get_text());
      if (auto* button = dynamic_cast<Gtk::Button*>(widget)) texts.push_back(button->get_label());
      // Tooltips count as shown, so raw text placed in a tooltip would also fail the checks.
      if (widget->get_has_tooltip()) texts.push_back(widget->get_tooltip_text());
    }
    return texts;
  }

  // Walks up from the widget. At each step, if the parent is a collapsed expander and the step is
  // not that expander's label widget, the widget is hidden. The label widget stays visible when
  // collapsed, so an expander's title still counts as shown.
  static bool inClosedExpander(Gtk::Widget& widget) {
    for (Gtk::Widget* inner = &widget; inner->get_parent() != nullptr;
         inner = inner->get_parent()) {
      auto* expander = dynamic_cast<Gtk::Expander*>(inner->get_parent());
      if (expander != nullptr && !expander->get_expanded() && inner != expander->get_label_widget())
        return true;
    }
    return false;
  }

  // Matches substrings across every shown text, so a piece of the raw text is found even inside a
  // longer label.
  bool shows(const std::string& text) {
    for (const std::string& shown : shownTexts()) {
      if (shown.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Opens every "Details" shown: expanders, and the action of a snackbar.
  void openDetails() {
    // The whole tree is searched before any match is opened, so expanding or clicking cannot
    // change the tree while the search runs.
    const std::vector<Gtk::Widget*> found = ui::findAll(root(), [](Gtk::Widget& w) {
      if (!w.get_mapped()) return false;
      if (auto* expander = dynamic_cast<Gtk::Expander*>(&w))
        return expander->get_label() == "Details";
      auto* button = dynamic_cast<Gtk::Button*>(&w);
      return button != nullptr && button->get_label() == "Details";
    });
    // Every screen under test must offer Details for its raw text; if none is shown, this fails.
    ASSERT_FALSE(found.empty()) << "no Details to open";
    for (Gtk::Widget* details : found) {
      if (auto* expander = dynamic_cast<Gtk::Expander*>(details)) {
        expander->set_expanded(true);
      } else {
        // The snackbar's Details action is a button, and clicking it is what brings the raw text
        // on screen.
        dynamic_cast<Gtk::Button*>(details)->clicked();
      }
    }
    // Lets the expanded content map and any window the click opened appear before the texts are
    // read again.
    settle();
  }

  void expandTile(const std::string& name) {
    // Doctor checks are ExpandableTile widgets, which open through setExpanded and not through a
    // click. A wrong name fails the cast and then the assertion.
    auto* tile = dynamic_cast<ExpandableTile*>(byName(name));
    ASSERT_NE(tile, nullptr) << name;
    tile->setExpanded(true);
    settle();
  }

  void typeInto(const std::string& name, const std::string& text) {
    // Sets the text without activating the entry. The walks press a button afterwards, or activate
    // the entry themselves, as the restore walk does.
    auto* field = dynamic_cast<Gtk::Entry*>(byName(name));
    ASSERT_NE(field, nullptr) << name;
    field->set_text(text);
  }

  Gtk::Box page_;
};

// Wraps one check in a report that counts one failure, with a fixed timestamp and duration.
DoctorReport reportWith(DoctorCheckResult check) {
  DoctorReport report;
  report.checks = wire::makeList(std::vector<DoctorCheckResult>{std::move(check)});
  report.timestamp = "2024-05-01T12:00:00Z";
  report.totalDurationMs = 40;
  report.failed = 1;
  return report;
}

// An authentication check that failed with the crash report as its details, so the raw text
// reaches the screen through the report and not through a failed call.
DoctorCheckResult failedCheck() {
  DoctorCheckResult check;
  check.id = "active_account";
  check.name = "Active account";
  check.category = DoctorCheckCategory::authentication;
  check.status = DoctorCheckStatus::fail;
  check.message = "The CLI's accounts could not be listed";
  check.details = kCrashed;
  check.durationMs = 40;
  return check;
}

// Puts plain text in place of the details and adds a start_vm fixAction, so the tile offers a fix
// and the failure comes from executeDoctorFix instead.
DoctorReport fixableReport() {
  DoctorCheckResult check = failedCheck();
  check.details = "The instance is TERMINATED.";
  check.fixAction = "start_vm";
  return reportWith(check);
}

// Lists one snapshot, web-1-a, and returns once its restore button is shown, so the snapshot walks
// can act on that row.
void openSnapshots(FailuresShownTest& t) {
  t.core().replyValue(testing::op("listSnapshots"),
                      wire::makeList(std::vector{snapshot_manager_dialog::snapshot("web-1-a")}));
  async::spawn(snapshot_manager_dialog::showSnapshotManager(t.context(),
                                                            {"alpha-project", "zone-a", "web-1"}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.isShown("snapshot-web-1-a-restore"); }));
}

// Answers the dialog's loading calls with no saved credentials and an account email, then waits
// until generating is allowed.
void openWindowsPassword(FailuresShownTest& t) {
  t.core().replyValue(testing::op("getAllWindowsCredentials"),
                      wire::makeList<WindowsCredential>({}));
  t.core().replyValue(testing::op("getGcloudAccountEmail"), std::string("bars.ui@example.com"));
  async::spawn(windows_credentials_dialog::showWindowsCredentialsDialog(
      t.context(), {"alpha-project", "zone-a", "ssh-1"}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.isSensitive("windows-generate"); }));
}

// Returns once the first check's tile is shown.
void openDoctor(FailuresShownTest& t, const DoctorReport& report) {
  t.core().replyValue(testing::op("runDoctor"), report);
  async::spawn(connectivity_doctor::showConnectivityDoctor(t.context(),
                                                           {"alpha-project", "zone-a", "web-1"}));
  ASSERT_TRUE(t.pumpUntil([&] { return t.isShown("doctor-check-0"); }));
}

const FailurePath kPaths[] = {
    {"windows password on a Linux VM",
     [](FailuresShownTest& t) {
       openWindowsPassword(t);
       // Queued before the press, so it answers the generate call that the press makes.
       t.core().replyNativeError(testing::op("generateWindowsPassword"), kPasswordOnLinux);
       t.typeInto("windows-username", "bars-ui");
       t.press("windows-generate");
       t.waitFor("windows-error");
     },
     "Resetting and retrieving password for [bars-ui]",
     "Failed to generate password: The instance ssh-1 does not run Windows."},
    {"windows password that never came back",
     [](FailuresShownTest& t) {
       openWindowsPassword(t);
       // Only a progress line and no ERROR line, so nothing says why; the words say that no
       // password came back.
       t.core().replyNativeError(testing::op("generateWindowsPassword"),
                                 "Resetting and retrieving password for [bars-ui] on [web-1]");
       t.typeInto("windows-username", "bars-ui");
       t.press("windows-generate");
       t.waitFor("windows-error");
     },
     "Resetting and retrieving password for [bars-ui]",
     "Failed to generate password: No Windows password came back: the VM may not be a Windows "
     "VM."},
    {"snapshot restore",
     [](FailuresShownTest& t) {
       openSnapshots(t);
       t.core().replyNativeError(testing::op("createDiskFromSnapshot"), kMethodNotAllowed);
       t.press("snapshot-web-1-a-restore");
       // Activating the name entry submits the restore with whatever name the entry holds.
       dynamic_cast<Gtk::Entry*>(t.byName("restore-disk-name"))->activate();
       ASSERT_TRUE(t.pumpUntil([&] { return !t.snackbar().empty(); }));
     },
     kMethodNotAllowed, "Error creating disk: Could not fetch resource: Method not allowed"},
    {"snapshot deletion",
     [](FailuresShownTest& t) {
       openSnapshots(t);
       t.core().replyNativeError(testing::op("deleteSnapshot"), kUnexpected);
       t.press("snapshot-web-1-a-delete");
       // Deletion asks for confirmation before it calls deleteSnapshot.
       t.press("dialog-confirm");
       ASSERT_TRUE(t.pumpUntil([&] { return !t.snackbar().empty(); }));
     },
     kUnexpected, "Error deleting: Unexpected answer"},
    {"snapshot list",
     [](FailuresShownTest& t) {
       // Every listing fails, its retries too.
       t.core().replyNativeError(testing::op("listSnapshots"), kUnexpected);
       async::spawn(snapshot_manager_dialog::showSnapshotManager(
           t.context(), {"alpha-project", "zone-a", "web-1"}));
       t.settle();
       // Advances the fake clock 7 s at a time, twelve times (84 s in all). Each timed retry of
       // the listing then fires and fails against the same queued error before the error element
       // is awaited.
       for (int retry = 0; retry < 12; ++retry) {
         t.clock_.advance(std::chrono::seconds(7));
         t.settle();
       }
       t.waitFor("snapshot-list-error");
     },
     kUnexpected, "Error: Unexpected answer"},
    {"manual instance lookup",
     [](FailuresShownTest& t) {
       // Both lookup calls fail with the same NOT_FOUND text, so whichever one the dialog tries,
       // the search ends in its error.
       t.core().replyNativeError(testing::op("getInstanceClientLib"), kNotFound);
       t.core().replyNativeError(testing::op("getInstanceGcloud"), kNotFound);
       async::spawn(manual_instance::showManualInstanceDialog(t.context()));
       t.settle();
       t.typeInto("manual-instance-project", "alpha-project");
       t.typeInto("manual-instance-zone", "zone-a");
       t.typeInto("manual-instance-name", "gone");
       t.press("manual-instance-search");
       t.waitFor("manual-instance-error");
     },
     "was not found", "Resource not found."},
    {"doctor check",
     [](FailuresShownTest& t) {
       // Nothing fails after opening: the raw text sits in the report and is shown once the tile
       // is expanded.
       openDoctor(t, reportWith(failedCheck()));
       t.expandTile("doctor-check-0");
     },
     "gcloud feedback", "Network error. Check your connection."},
    {"doctor fix",
     [](FailuresShownTest& t) {
       openDoctor(t, fixableReport());
       t.core().replyNativeError(testing::op("executeDoctorFix"), kCrashed);
       t.expandTile("doctor-check-0");
       t.press("doctor-check-0-fix");
       // The fix asks for confirmation before it calls executeDoctorFix.
       t.press("dialog-confirm");
       ASSERT_TRUE(t.pumpUntil([&] { return !t.snackbar().empty(); }));
     },
     "gcloud feedback", "Fix failed: Network error. Check your connection."},
    {"sshfs mount",
     [](FailuresShownTest& t) {
       // A fault and not an error, so its printed form is NativeFault. The other loading calls
       // succeed, so only the status check fails.
       t.core().replyFault(testing::op("getSshfsStatus"), kCrashed);
       t.core().replyValue(testing::op("refreshSshfsMountStatus"), wire::makeList<SshfsMount>({}));
       t.core().replyValue(testing::op("getGcloudAccountEmail"),
                           std::string("bars.ui@example.com"));
       t.core().replyValue(testing::op("getDefaultSshfsMountPoint"),
                           std::string("/home/bars/web-1"));
       async::spawn(sshfs_mount_dialog::showSshfsMountDialog(
           t.context(), {"alpha-project", "zone-a", "web-1"}, 40022));
       t.waitFor("sshfs-status-failure");
     },
     "gcloud feedback", "Failed to check SSHFS status: Network error. Check your connection."},
    {"tunnel card",
     [](FailuresShownTest& t) {
       // The connection is started through the notifier, and fails, before the manager opens. The
       // manager therefore shows a card that already holds the failure; its element names end in
       // project:zone:instance:port.
       t.core().replyTunnelFailure(testing::op("startConnection"), "permission_denied",
                                   kTunnelRefused);
       async::spawn(t.container()
                        .notifier(state::activeConnectionsProvider)
                        .connect({"alpha-project", "zone-a", "web-1"}, 22));
       t.settle();
       tunnel_manager::showTunnelManagerDialog(t.context());
       t.waitFor("tunnel-error-detail-alpha-project:zone-a:web-1:22");
     },
     kTunnelRefused, "Access denied. Check your GCP permissions."},
    {"tunnel clean-up",
     [](FailuresShownTest& t) {
       // A live connection on local port 40022 gives the manager something to clean up; the
       // clean-up call then fails with the crash report.
       t.core().replyValue(testing::op("startConnection"), uint16_t{40022});
       async::spawn(t.container()
                        .notifier(state::activeConnectionsProvider)
                        .connect({"alpha-project", "zone-a", "web-1"}, 22));
       t.settle();
       t.core().replyNativeError(testing::op("cleanupDeadConnections"), kCrashed);
       tunnel_manager::showTunnelManagerDialog(t.context());
       t.settle();
       t.press("cleanup-zombies-button");
       ASSERT_TRUE(t.pumpUntil([&] { return !t.snackbar().empty(); }));
     },
     "gcloud feedback", "Cleanup failed: Network error. Check your connection."},
};

TEST_P(FailuresShownTest, TellsTheFailureInWordsWithTheRawTextUnderDetails) {
  GetParam().walk(*this);
  // An ASSERT inside a walk only returns from that lambda. HasFatalFailure stops the test here, so
  // it does not go on to check a screen it never reached.
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(shows(GetParam().words)) << "the words are not shown";
  // No shown text may carry any raw mark, whichever widget holds it.
  for (const std::string& text : shownTexts()) {
    for (const std::string_view mark : kRawMarks)
      EXPECT_EQ(text.find(mark), std::string::npos) << "outside Details: " << text;
  }
  // The raw piece must be absent before Details is opened and present after.
  EXPECT_FALSE(shows(GetParam().raw)) << "the raw text is shown outside Details";
  openDetails();
  EXPECT_TRUE(shows(GetParam().raw)) << "Details does not hold the raw text";
}

// One test per row of kPaths.
INSTANTIATE_TEST_SUITE_P(Screens, FailuresShownTest, ::testing::ValuesIn(kPaths));

}  // namespace
}  // namespace torvane::app::features::common
