// A stopped VM started by an action of ours, as the user sees it afterwards: whichever action
// started it (the doctor's fix, also with the doctor closed before the fix answered, the
// overview's Start), its row in the tree and its overview tab
// show it running and no longer offer to start it.
#include <gtest/gtest.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::dashboard {
namespace {

// The tree key of web in proj-a, in the "project:zone:name" form.
constexpr char kKey[] = "proj-a:zone-a:web";

GcpInstance web(const std::string& status) {
  GcpInstance instance;
  instance.name = "web";
  instance.status = status;
  instance.zone = "zone-a";
  instance.machineType = "e2-small";
  return instance;
}

// One failing vmStatus check whose fixAction "start_vm" gives the doctor a fix to offer; failed
// counts that single check.
DoctorReport stoppedVmReport() {
  DoctorCheckResult running;
  running.id = "vm_running";
  running.name = "VM running";
  running.category = DoctorCheckCategory::vmStatus;
  running.status = DoctorCheckStatus::fail;
  running.message = "The VM is TERMINATED: tunnels need a running VM";
  running.command = "gcloud compute instances start web --zone=zone-a --project=proj-a";
  running.fixAction = "start_vm";
  DoctorReport report;
  report.checks = wire::makeList<DoctorCheckResult>({running});
  report.timestamp = "2024-05-01T12:00:00Z";
  report.failed = 1;
  return report;
}

// Declared ahead because Starting's function takes a ChangedVm.
class ChangedVm;

// One way of starting the VM: what names the test instance, and start performs it on the fixture.
struct Starting {
  const char* what;
  std::function<void(ChangedVm&)> start;
};

void PrintTo(const Starting& starting, std::ostream* out) {
  *out << starting.what;
}

// The using declarations make the fixture's protected helpers public, so the free start functions
// can call them through a ChangedVm reference.
class ChangedVm : public DashboardTest, public ::testing::WithParamInterface<Starting> {
 public:
  using DashboardTest::byName;
  using DashboardTest::core;
  using DashboardTest::press;
  using DashboardTest::pumpUntil;
  using DashboardTest::textOf;

  std::string treeSubtitle() {
    auto* view = dynamic_cast<resource_tree::InstanceTreeView*>(
        ui::findFirst(root(), [](Gtk::Widget& widget) {
          return dynamic_cast<resource_tree::InstanceTreeView*>(&widget) != nullptr;
        }));
    if (view == nullptr) return "<no tree>";
    // The row is found through the model's pathOf with kKey, and the same sentinel strings are
    // returned so they show in failure messages.
    const std::optional<Gtk::TreePath> path = view->model().pathOf(kKey);
    return path ? std::string(view->model().rowAt(*path)->subtitle) : "<no row>";
  }
};

// The user opens the doctor, its failed check, and runs the check's fix.
void runTheDoctorsFix(ChangedVm& t) {
  t.press("overview-doctor");
  ASSERT_TRUE(t.pumpUntil([&] { return t.byName("doctor-check-0") != nullptr; }));
  // The check's header is the first ToggleButton inside it; clicking it expands the check, and
  // only then does its fix button appear.
  auto* header = dynamic_cast<Gtk::ToggleButton*>(ui::findFirst(
      *t.byName("doctor-check-0"),
      [](Gtk::Widget& w) { return dynamic_cast<Gtk::ToggleButton*>(&w) != nullptr; }));
  ASSERT_NE(header, nullptr);
  header->clicked();
  ASSERT_TRUE(t.pumpUntil([&] { return t.byName("doctor-check-0-fix") != nullptr; }));
  t.press("doctor-check-0-fix");
  // Execute confirms the fix in the dialog the fix button opened.
  t.press("Execute");
}

void startWithTheDoctorsFix(ChangedVm& t) {
  t.core().replyValue(testing::op("runDoctor"), stoppedVmReport());
  t.core().replyValue(testing::op("executeDoctorFix"), std::string("Started VM web"));
  ASSERT_NO_FATAL_FAILURE(runTheDoctorsFix(t));
  // After the fix the doctor runs its checks a second time; waiting for that call ensures the fix
  // has answered before the doctor is closed.
  ASSERT_TRUE(t.pumpUntil([&] { return t.core().callCount(testing::op("runDoctor")) == 2; }));
  t.press("doctor-close");
}

// The user closes the doctor before the fix has answered, while the cloud already says RUNNING.
void startWithTheDoctorsFixClosedBeforeItAnswered(ChangedVm& t) {
  t.core().replyValue(testing::op("runDoctor"), stoppedVmReport());
  t.core().replyValue(testing::op("executeDoctorFix"), std::string("Started VM web"));
  // The reply is set and then held: the fix call is made, but answers only after the doctor has
  // closed.
  t.core().hold(testing::op("executeDoctorFix"));
  ASSERT_NO_FATAL_FAILURE(runTheDoctorsFix(t));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.core().callCount(testing::op("executeDoctorFix")) == 1; }));
  t.press("doctor-close");
  // Release comes only once the doctor's close button is gone, so the answer meets a closed
  // doctor.
  ASSERT_TRUE(t.pumpUntil([&] { return t.byName("doctor-close") == nullptr; }));
  ASSERT_TRUE(t.core().releaseOne(testing::op("executeDoctorFix")));
}

void startWithTheOverviewsStart(ChangedVm& t) {
  // Start answers with no value, only success.
  t.core().replyUnit(testing::op("startInstanceClientLib"));
  t.press("overview-start");
}

TEST_P(ChangedVm, TheTreeAndTheOverviewShowTheStartedVm) {
  store_.put(plugins::preference_keys::kSelectedProjectIds, std::vector<std::string>{"proj-a"});
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>({web("TERMINATED")}));
  showSignedIn({"ada@example.com"});
  ASSERT_TRUE(pumpUntil([&] { return treeSubtitle() == "TERMINATED • e2-small"; }))
      << treeSubtitle();
  state::ProjectAwareInstance stopped;
  stopped.projectId = "proj-a";
  stopped.instance = web("TERMINATED");
  // The overview is opened through the workspace provider directly, for the stopped copy of the
  // VM.
  container().notifier(state::workspaceProvider).openOverview(stopped);
  ASSERT_TRUE(pumpUntil([&] { return byName("overview-start") != nullptr; }));
  ASSERT_TRUE(byName("overview-start")->is_sensitive());

  // Reading the VM again answers RUNNING, which is what the tree row and the overview must then
  // show.
  core().replyValue(testing::op("getInstanceGcloud"), web("RUNNING"));
  GetParam().start(*this);

  EXPECT_TRUE(pumpUntil([&] { return treeSubtitle() == "RUNNING • e2-small"; })) << treeSubtitle();
  EXPECT_TRUE(pumpUntil([&] { return textOf("overview-zone-status") == "zone-a  •  RUNNING"; }))
      << textOf("overview-zone-status");
  ASSERT_NE(byName("overview-start"), nullptr);
  EXPECT_FALSE(byName("overview-start")->is_sensitive());
  // Exactly one read of this VM, whichever action started it.
  EXPECT_EQ(core().callCount(testing::op("getInstanceGcloud")), 1) << "the one VM was read again";
}

// Each action runs the same test, and the instance is named after the action's what.
INSTANTIATE_TEST_SUITE_P(
    Actions, ChangedVm,
    ::testing::Values(Starting{"TheDoctorsFix", startWithTheDoctorsFix},
                      Starting{"TheDoctorsFixClosedBeforeItAnswered",
                               startWithTheDoctorsFixClosedBeforeItAnswered},
                      Starting{"TheOverviewsStart", startWithTheOverviewsStart}),
    [](const ::testing::TestParamInfo<Starting>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torvane::app::features::dashboard
