// The instance tree as a user opening the program meets it: the stored projects are listed while
// the CLI's status is still being checked, their lists arrive one after another, in any order,
// while the panel settles its layout, and the tree shows from its first row, untouched by the
// user.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::dashboard {
namespace {

const std::vector<std::string> kProjects{"alpha-project", "beta-project", "gamma-project"};

// Three instances of the project, enough with the other projects' to make the tree scroll.
wire::List<GcpInstance> listOf(const std::string& project) {
  std::vector<GcpInstance> instances;
  for (const char* name : {"web", "db", "batch"}) {
    GcpInstance instance;
    instance.name = project.substr(0, project.find('-')) + "-" + name;
    instance.status = "RUNNING";
    instance.zone = "europe-west1-b";
    instance.machineType = "e2-small";
    instances.push_back(instance);
  }
  return wire::makeList<GcpInstance>(instances);
}

struct Opening {
  const char* what;
  bool spanish;
};

void PrintTo(const Opening& opening, std::ostream* out) {
  *out << opening.what;
}

class TreeStart : public DashboardTest {
 protected:
  resource_tree::InstanceTreeView* treeView() {
    return dynamic_cast<resource_tree::InstanceTreeView*>(
        ui::findFirst(root(), [](Gtk::Widget& widget) {
          return dynamic_cast<resource_tree::InstanceTreeView*>(&widget) != nullptr;
        }));
  }

  // Each stored project the tree shows, from the top: its row's place, and how many of its
  // instances have rows.
  std::vector<std::string> projectsShown() {
    std::vector<std::string> shown;
    resource_tree::InstanceTreeView* view = treeView();
    if (!view) return shown;
    for (const std::string& project : kProjects) {
      const std::optional<Gtk::TreePath> path = view->pathOf("project:" + project);
      if (!path) continue;
      int rows = 0;
      const wire::List<GcpInstance> listed = listOf(project);
      for (const GcpInstance& instance : *listed) {
        state::ProjectAwareInstance row;
        row.projectId = project;
        row.instance = instance;
        if (view->pathOf(row.uniqueKey())) ++rows;
      }
      shown.push_back(path->to_string() + " " + project + ": " + std::to_string(rows) + " VMs");
    }
    std::sort(shown.begin(), shown.end());
    return shown;
  }
};

const std::vector<std::string> kAllShownInOrder{"0 alpha-project: 3 VMs", "1 beta-project: 3 VMs",
                                                "2 gamma-project: 3 VMs"};

class TreeOnOpening : public TreeStart, public ::testing::WithParamInterface<Opening> {};

TEST_P(TreeOnOpening, ShowsTheTreeFromItsFirstRowWhateverOrderTheProjectsArriveIn) {
  useSpanish(GetParam().spanish);
  store_.put(plugins::preference_keys::kSelectedProjectIds, kProjects);
  core().hold(testing::op("listInstances"));
  showSignedIn({"ada@example.com"});
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 3; }));

  // A slow network answers the last asked first; a project sorted above the ones shown arrives
  // while they are on screen.
  core().replyValue(testing::op("listInstances"), listOf("gamma-project"));
  core().replyValue(testing::op("listInstances"), listOf("alpha-project"));
  core().replyValue(testing::op("listInstances"), listOf("beta-project"));
  resource_tree::InstanceTreeView* view = nullptr;
  for (const bool newest : {true, false, false}) {
    ASSERT_TRUE(newest ? core().releaseNewest(testing::op("listInstances"))
                       : core().releaseOne(testing::op("listInstances")));
    settle();
    view = treeView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ui::testing::drawFrames(*view));
  }
  ASSERT_TRUE(pumpUntil([&] { return view->model().pathOf("project:beta-project").has_value(); }));
  ASSERT_TRUE(ui::testing::drawFrames(*view));

  const Glib::RefPtr<Gtk::Adjustment> scroll = view->get_vadjustment();
  ASSERT_GT(scroll->get_upper(), scroll->get_page_size()) << "the tree is taller than its place";
  EXPECT_EQ(scroll->get_value(), 0);
  const std::optional<Gtk::TreePath> first = view->pathOf("project:alpha-project");
  ASSERT_TRUE(first);
  ASSERT_EQ(first->to_string(), "0") << "the first project is the tree's first row";
  Gdk::Rectangle shown;
  view->get_visible_rect(shown);
  Gdk::Rectangle row;
  view->get_background_area(*first, *view->get_column(0), row);
  int rowTop = 0;
  int shownTop = 0;
  view->convert_bin_window_to_tree_coords(0, row.get_y(), shownTop, rowTop);
  EXPECT_GE(rowTop, shown.get_y()) << "the first row is cut by the tree's top edge";
  EXPECT_LE(rowTop + row.get_height(), shown.get_y() + shown.get_height());
}

INSTANTIATE_TEST_SUITE_P(Languages, TreeOnOpening,
                         ::testing::Values(Opening{"English", false}, Opening{"Spanish", true}),
                         [](const ::testing::TestParamInfo<Opening>& info) {
                           return std::string(info.param.what);
                         });

struct Arrival {
  const char* what;
  // Which of the held listings answers next: the newest or the oldest.
  std::vector<bool> newestFirst;
};

void PrintTo(const Arrival& arrival, std::ostream* out) {
  *out << arrival.what;
}

class ListedWhileChecking : public TreeStart, public ::testing::WithParamInterface<Arrival> {};

// The listings do not wait for the status: what they bring is in the tree the moment the status
// says signed in, in the stored order whichever answered first.
TEST_P(ListedWhileChecking, TheTreeShowsEveryProjectOnceTheStatusSaysSignedIn) {
  store_.put(plugins::preference_keys::kSelectedProjectIds, kProjects);
  programStatus({true}, {true});
  programAccounts({"ada@example.com"});
  core().hold(testing::op("checkGcloudInstalled"));
  core().hold(testing::op("listInstances"));
  showDashboard();
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 3; }));
  EXPECT_TRUE(shown("status-progress")) << "the listings started before the status came";

  // The listings were asked in the stored order; each answer is its own project's list, and the
  // fake hands the programmed replies out in turn.
  std::deque<std::string> asked(kProjects.begin(), kProjects.end());
  for (const bool newest : GetParam().newestFirst) {
    core().replyValue(testing::op("listInstances"), listOf(newest ? asked.back() : asked.front()));
    newest ? asked.pop_back() : asked.pop_front();
  }
  for (const bool newest : GetParam().newestFirst) {
    ASSERT_TRUE(newest ? core().releaseNewest(testing::op("listInstances"))
                       : core().releaseOne(testing::op("listInstances")));
    settle();
  }
  EXPECT_TRUE(shown("status-progress"));
  ASSERT_TRUE(core().releaseOne(testing::op("checkGcloudInstalled")));
  ASSERT_TRUE(waitFor("working-area"));
  ASSERT_TRUE(pumpUntil([&] { return projectsShown().size() == 3; }));
  EXPECT_EQ(projectsShown(), kAllShownInOrder);
  EXPECT_EQ(core().callCount(testing::op("listInstances")), 3) << "no project is listed twice";
}

INSTANTIATE_TEST_SUITE_P(Orders, ListedWhileChecking,
                         ::testing::Values(Arrival{"InTheStoredOrder", {false, false, false}},
                                           Arrival{"LastAskedFirst", {true, true, true}},
                                           Arrival{"Mixed", {true, false, false}}),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(TreeStart, ListingsThatFailedBeforeTheStatusCameKeepTheirErrorRows) {
  store_.put(plugins::preference_keys::kSelectedProjectIds, kProjects);
  programStatus({true}, {true});
  programAccounts({"ada@example.com"});
  core().hold(testing::op("checkGcloudInstalled"));
  core().replyNativeError(testing::op("listInstances"),
                          "HTTP 403: the caller may not list instances");
  showDashboard();
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 3; }));
  settle();
  ASSERT_TRUE(core().releaseOne(testing::op("checkGcloudInstalled")));
  ASSERT_TRUE(waitFor("tree-errors"));
  const std::vector<Gtk::Widget*> rows =
      ui::findAll(root(), [](Gtk::Widget& w) { return w.get_name() == "tree-error-row"; });
  ASSERT_EQ(rows.size(), kProjects.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NE(ui::findByText(*rows[i], kProjects[i]), nullptr) << i;
    EXPECT_NE(ui::findByText(*rows[i], "(Permission denied)"), nullptr) << i;
  }
}

// The listings begun before a status that found no CLI are withdrawn; once "Check Again" finds
// one that is signed in, the projects are listed anew and shown.
TEST_F(TreeStart, ACliFoundByCheckAgainListsTheStoredProjects) {
  store_.put(plugins::preference_keys::kSelectedProjectIds, kProjects);
  programStatus({false, true}, {false, true});
  programAccounts({"ada@example.com"});
  core().replyNativeError(testing::op("listInstances"), "gcloud could not be started");
  showDashboard();
  ASSERT_TRUE(waitFor("cli-missing-card"));
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 3; }));
  settle();

  core().clearReplies(testing::op("listInstances"));
  for (const std::string& project : kProjects) {
    core().replyValue(testing::op("listInstances"), listOf(project));
  }
  press("check-again-button");
  ASSERT_TRUE(waitFor("working-area"));
  ASSERT_TRUE(pumpUntil([&] { return projectsShown().size() == 3; }));
  EXPECT_EQ(projectsShown(), kAllShownInOrder);
  EXPECT_EQ(byName("tree-errors"), nullptr) << "the failures of the withdrawn listings are gone";
  settle();
  EXPECT_EQ(core().callCount(testing::op("listInstances")), 6)
      << "listed once more, not on every change";
}

}  // namespace
}  // namespace torvane::app::features::dashboard
