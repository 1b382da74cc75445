// The title bar's actions that open the other dialogs, and the manual-add flow over the
// manual-instance dialog.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/src/state/instances/manual_instances_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// Pairs the widget name of a title-bar action with the widget name of the dialog card that
// pressing it is expected to show; both point at string literals in the table below.
struct OpenedDialog {
  const char* action;
  const char* card;
};

// Lets gtest print a parameter in failure output by its action name alone, rather than as raw
// bytes of the struct.
void PrintTo(const OpenedDialog& value, std::ostream* out) {
  *out << value.action;
}

class ActionOpensDialog : public DashboardTest,
                          public ::testing::WithParamInterface<OpenedDialog> {};

TEST_P(ActionOpensDialog, ShowsItsCard) {
  showSignedIn({"a@x.com"});
  // Checking that the card is absent first means the later waitFor proves the press opened it, not
  // that it was already on screen.
  EXPECT_FALSE(shown(GetParam().card));
  press(GetParam().action);
  EXPECT_TRUE(waitFor(GetParam().card));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionOpensDialog,
    ::testing::Values(OpenedDialog{"action-account", "account-management-dialog"},
                      OpenedDialog{"action-history", "connection-history-dialog"},
                      OpenedDialog{"action-tunnel-manager", "tunnel-manager-dialog"},
                      OpenedDialog{"action-settings", "settings-dialog"},
                      OpenedDialog{"action-add-instance", "manual-instance-dialog"},
                      OpenedDialog{"action-about", "about-dialog"}),
    [](const auto& info) {
      // gtest test names may hold only letters, digits and underscores, so the card name loses its
      // hyphens: "account-management-dialog" becomes "accountmanagementdialog".
      std::string name = info.param.card;
      std::erase(name, '-');
      return name;
    });

class ManualAddTest : public DashboardTest {
 protected:
  void SetUp() override {
    // Programs a status with no CLI found and not signed in, then waits for the missing-CLI card,
    // so every test here opens the manual dialog from the title bar without signing in.
    programStatus({false}, {false});
    showDashboard();
    ASSERT_TRUE(waitFor("cli-missing-card"));
  }

  void type(const char* field, const std::string& text) {
    // Sets the text directly rather than sending key events; the field is looked up by widget name
    // and must be an Entry.
    auto* entry = dynamic_cast<Gtk::Entry*>(byName(field));
    ASSERT_NE(entry, nullptr) << field;
    entry->set_text(text);
  }

  // Opens the dialog and finds "web-9" of that project in it.
  void findInstance(const std::string& project = "my-project-1") {
    GcpInstanceClientLib found;
    found.name = "web-9";
    found.status = "RUNNING";
    found.zone = "us-central1-a";
    // The reply is programmed before the search is pressed, so the lookup the search makes is
    // answered with this instance.
    core().replyValue(testing::op("getInstanceClientLib"), found);
    press("action-add-instance");
    ASSERT_TRUE(shown("manual-instance-dialog"));
    type("manual-instance-project", project);
    type("manual-instance-zone", "us-central1-a");
    type("manual-instance-name", "web-9");
    press("manual-instance-search");
    ASSERT_TRUE(waitFor("manual-instance-found"));
  }

  std::vector<state::ManualInstance> manualInstances() {
    // Waits for the notifier's pending work to finish before reading, so an add still in progress
    // is counted.
    torvane::testing::awaitFuture(container().notifier(state::manualInstancesProvider).idle());
    return container().read(state::manualInstancesProvider);
  }
};

TEST_F(ManualAddTest, AFoundInstanceIsAddedAndAnnounced) {
  findInstance();
  press("manual-instance-add");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Added instance: web-9"; }));
  EXPECT_FALSE(shown("manual-instance-dialog"));
  const std::vector<state::ManualInstance> added = manualInstances();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].projectId, "my-project-1");
  EXPECT_EQ(added[0].instance.name, "web-9");
}

// Whether added by hand before or listed with its project, an instance the tree shows already is
// not announced as added, nor added again.
TEST_F(ManualAddTest, AnInstanceAlreadyListedIsSaidToBeSoAndNotAddedAgain) {
  findInstance();
  press("manual-instance-add");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Added instance: web-9"; }));
  // The second search finds the same instance in the same project, which is now in the manual
  // list.
  findInstance();
  press("manual-instance-add");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "web-9 is already listed"; }));
  EXPECT_EQ(manualInstances().size(), 1u);

  GcpInstance listed;
  listed.name = "web-9";
  listed.zone = "us-central1-a";
  // Builds a project state in which "other-project" is selected and loaded with web-9, so the
  // instance is listed without being added by hand.
  state::MultiProjectState projects;
  projects.selectedProjectIds = {"other-project"};
  projects.projectStates =
      state::ProjectStates().with("other-project", state::ProjectLoadState::loaded({listed}));
  container().notifier(state::multiProjectProvider).setState(projects);
  findInstance("other-project");
  press("manual-instance-add");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "web-9 is already listed"; }));
  EXPECT_EQ(manualInstances().size(), 1u) << "listed with its project";
}

TEST_F(ManualAddTest, TheAnnouncementSpeaksSpanish) {
  // Switched before the dialog opens, so the snackbar text is produced in Spanish.
  useSpanish(true);
  findInstance();
  press("manual-instance-add");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Instancia añadida: web-9"; }));
}

TEST_F(ManualAddTest, ADialogClosedWithoutAResultAddsAndShowsNothing) {
  findInstance();
  // Cancel is tried first, then the dialog is reopened and closed with Escape, so both ways out
  // are covered.
  press("manual-instance-cancel");
  press("action-add-instance");
  ui::testing::pressKey(*byName("manual-instance-dialog"), GDK_KEY_Escape);
  // Lets the close and any work it queued run before checking that nothing was added or announced.
  settle();
  EXPECT_FALSE(shown("manual-instance-dialog"));
  EXPECT_EQ(snackbar(), "");
  EXPECT_TRUE(manualInstances().empty());
}

// The user's Add holds once pressed; only the dashboard's own words about it go with the dashboard.
TEST_F(ManualAddTest, AResultArrivingAfterTheDashboardWentAwayIsStillAdded) {
  findInstance();
  // The dialog stays open after the dashboard is removed, so the add is pressed with no dashboard
  // left to show a snackbar.
  removeDashboard();
  ASSERT_TRUE(shown("manual-instance-dialog"));
  press("manual-instance-add");
  settle();
  EXPECT_EQ(snackbar(), "");
  EXPECT_EQ(manualInstances().size(), 1u);
}

}  // namespace
}  // namespace torvane::app::features::dashboard
