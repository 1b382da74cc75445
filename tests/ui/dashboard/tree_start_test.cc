// The instance tree as a user opening the program meets it: the projects' lists arrive one after
// another, in any order, while the panel settles its layout, and the tree shows from its first
// row, untouched by the user.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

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

class TreeOnOpening : public DashboardTest, public ::testing::WithParamInterface<Opening> {
 protected:
  resource_tree::InstanceTreeView* treeView() {
    return dynamic_cast<resource_tree::InstanceTreeView*>(
        ui::findFirst(root(), [](Gtk::Widget& widget) {
          return dynamic_cast<resource_tree::InstanceTreeView*>(&widget) != nullptr;
        }));
  }
};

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

}  // namespace
}  // namespace torvane::app::features::dashboard
