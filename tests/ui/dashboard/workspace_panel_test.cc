// The workspace panel: its hint without tabs, and one tab per session that focuses it.
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <string>
#include <vector>

#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/features/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::testing {
namespace {

// Shows a panel built on the fixture's container, so sessions opened or closed through the
// notifier appear as tabs once settle() has run the pending work.
class WorkspacePanelTest : public ScreenTest {
 protected:
  void SetUp() override { show(panel_); }

  WorkspaceNotifier& workspace() { return container().notifier(workspaceProvider); }
  // Tabs are found by their widget name, in widget order, which is the order the sessions were
  // opened; the list is empty when the panel shows its hint.
  std::vector<Gtk::Widget*> tabs() {
    return ui::findAll(panel_, [](Gtk::Widget& w) { return w.get_name() == "workspace-tab"; });
  }
  // One flag per tab, in the same order as tabs(); for example, after two sessions are opened the
  // later one is active, which gives {false, true}.
  std::vector<bool> activeMarks() {
    std::vector<bool> marks;
    for (Gtk::Widget* tab : tabs())
      marks.push_back(tab->get_style_context()->has_class("active-tab"));
    return marks;
  }

  WorkspacePanel panel_{container()};
};

TEST_F(WorkspacePanelTest, WithoutSessionsShowsTheHintInEitherLanguage) {
  EXPECT_TRUE(byText("Select a VM to get started"));
  EXPECT_FALSE(byName("workspace-tabs"));
  useSpanish(true);
  // The Spanish hint is looked for on a second panel, built and shown only after the language is
  // switched.
  WorkspacePanel spanish(container());
  show(spanish);
  EXPECT_TRUE(byText("Selecciona una VM para empezar"));
}

TEST_F(WorkspacePanelTest, ShowsOneTabPerSessionAndMarksTheActiveOne) {
  workspace().openOverview(instanceNamed("web-1"));
  workspace().openSftp(instanceNamed("db-1"));
  settle();
  EXPECT_FALSE(byName("workspace-empty"));
  ASSERT_EQ(tabs().size(), 2u);
  EXPECT_TRUE(byText("web-1"));
  EXPECT_TRUE(byText("db-1"));
  // The session opened last is the active one.
  EXPECT_EQ(activeMarks(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(byName("workspace-body"));

  // Clicking the first tab must change both the provider's active id and the marks.
  dynamic_cast<Gtk::Button&>(*tabs()[0]).clicked();
  settle();
  EXPECT_EQ(container().read(workspaceProvider).activeId,
            container().read(workspaceProvider).sessions[0].id);
  EXPECT_EQ(activeMarks(), (std::vector<bool>{true, false}));
}

TEST_F(WorkspacePanelTest, ClosingTheLastSessionBringsTheHintBack) {
  const std::string id = workspace().openOverview(instanceNamed("web-1"));
  settle();
  ASSERT_EQ(tabs().size(), 1u);
  // Closing the only session leaves no tab at all, and the hint comes back.
  workspace().close(id);
  settle();
  EXPECT_TRUE(tabs().empty());
  EXPECT_TRUE(byText("Select a VM to get started"));
}

}  // namespace
}  // namespace torvane::app::testing
