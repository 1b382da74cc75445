// The workspace panel: its hint without tabs, one tab per session, and one body per session that
// is built once, started after it was built and kept while its session is open.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/stack.h>

#include <string>
#include <vector>

#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// One flag per tab, in the given order, true where the tab carries the "active-tab" style class.
std::vector<bool> activeMarks(const std::vector<Gtk::Widget*>& tabs) {
  std::vector<bool> marks;
  for (Gtk::Widget* tab : tabs) marks.push_back(tab->get_style_context()->has_class("active-tab"));
  return marks;
}

// The body on show is the visible child of the panel's "workspace-body" stack; nullptr while that
// stack does not exist.
Gtk::Widget* shownBody(WorkspacePanel& panel) {
  auto* stack = dynamic_cast<Gtk::Stack*>(ui::findByName(panel, "workspace-body"));
  return stack ? stack->get_visible_child() : nullptr;
}

TEST_F(WorkspacePanelTest, WithoutSessionsShowsOnlyTheHintOfWhatToDoFirst) {
  // With no project chosen there is no VM to select yet.
  EXPECT_TRUE(byText("Choose a project at the top to list its VMs"));
  EXPECT_FALSE(byName("workspace-tabs"));
  EXPECT_FALSE(byName("workspace-body"));
  // Adding a project changes the hint, but the change arrives asynchronously, so the next line
  // pumps until it shows.
  async::spawn(container().notifier(state::multiProjectProvider).addProject("proj-a"));
  ASSERT_TRUE(pumpUntil([&] { return byText("Select a VM to get started") != nullptr; }));
  EXPECT_FALSE(byText("Choose a project at the top to list its VMs"));
}

TEST_F(WorkspacePanelTest, ShowsOneLabelledTabPerSessionAndMarksTheActiveOne) {
  workspace().openOverview(vm("web-1"));
  workspace().openSftp(vm("db-1"));
  workspace().openSsh(vm("db-1"));
  settle();
  EXPECT_FALSE(byName("workspace-empty"));
  EXPECT_EQ(tabTexts(),
            (std::vector<std::string>{"web-1 · Overview", "db-1 · SFTP", "db-1 · SSH"}));
  // The last session opened is the active one.
  EXPECT_EQ(activeMarks(labelledTabs()), (std::vector<bool>{false, false, true}));
  const std::vector<Gtk::Widget*> before = labelledTabs();

  // Pressing the first tab's label makes sessions[0] active.
  press("workspace-tab-label");
  EXPECT_EQ(value().activeId, value().sessions[0].id);
  EXPECT_EQ(activeMarks(labelledTabs()), (std::vector<bool>{true, false, false}));
  // The tab widgets are compared as pointers, so a rebuilt strip would fail here even with equal
  // texts.
  EXPECT_EQ(labelledTabs(), before) << "a switch moves the mark and keeps the tabs";
  EXPECT_EQ(shownBody(panel()), panel().bodyOf(value().sessions[0].id));
}

TEST_F(WorkspacePanelTest, AnActiveIdOfNoSessionShowsTheFirstBodyAndNoActiveTab) {
  workspace().openOverview(vm("web-1"));
  workspace().openOverview(vm("web-2"));
  // "session-99" names no open session.
  workspace().focus("session-99");
  settle();
  EXPECT_EQ(activeMarks(labelledTabs()), (std::vector<bool>{false, false}));
  EXPECT_EQ(shownBody(panel()), panel().bodyOf(value().sessions[0].id));
}

TEST_F(WorkspacePanelTest, EveryBodyIsBuiltOnceAndKeptWhileItsSessionIsOpen) {
  const std::string a = workspace().openOverview(vm("web-1"));
  const std::string b = workspace().openSftp(vm("web-1"));
  const std::string c = workspace().openOverview(vm("web-2"));
  settle();
  TabBody* bodyA = panel().bodyOf(a);
  TabBody* bodyC = panel().bodyOf(c);
  ASSERT_TRUE(bodyA && bodyC);
  workspace().focus(a);
  // Reordering, pinning and grouping each change the strip; none may replace a body.
  workspace().reorderSession(c, a);
  workspace().togglePin(b);
  workspace().newGroupFromSession(a);
  settle();
  EXPECT_EQ(panel().bodyOf(a), bodyA);
  EXPECT_EQ(panel().bodyOf(c), bodyC);
  EXPECT_EQ(shownBody(panel()), bodyA);

  // The token tracks the body's lifetime, so its death after close can be checked without holding
  // a dangling pointer.
  const ui::AliveToken closed = ui::aliveWhileExists(*panel().bodyOf(b));
  workspace().close(b);
  settle();
  EXPECT_FALSE(ui::isAlive(closed)) << "the closed tab's body is gone";
  EXPECT_EQ(panel().bodyOf(a), bodyA);
  EXPECT_EQ(panel().bodyOf(c), bodyC);
}

// A switch only shows the chosen page: what a body has hidden inside itself stays hidden, and the
// strip's tabs are the same widgets.
TEST_F(WorkspacePanelTest, ASwitchLeavesWhatABodyHidHidden) {
  const std::string a = workspace().openOverview(vm("web-1"));
  const std::string b = workspace().openOverview(vm("web-2"));
  settle();
  // The overview body's "overview-ssh" child is hidden by hand to see whether switching tabs would
  // show it again.
  Gtk::Widget* hidden = ui::findByName(*panel().bodyOf(a), "overview-ssh");
  ASSERT_TRUE(hidden);
  hidden->hide();
  const std::vector<Gtk::Widget*> tabs = labelledTabs();
  // Switching away and back checks both directions against the hidden child and the kept tabs.
  for (const std::string& id : {a, b, a}) {
    workspace().focus(id);
    settle();
    EXPECT_EQ(shownBody(panel()), panel().bodyOf(id));
  }
  EXPECT_FALSE(hidden->get_visible());
  EXPECT_EQ(labelledTabs(), tabs);
}

TEST_F(WorkspacePanelTest, AHiddenBodyStartsItsWorkWithoutBeingShown) {
  core().hold(testing::op("getUsername"));
  // The SSH body is opened first and then covered by the overview, so it is built but never shown.
  workspace().openSsh(vm("web-1"));
  workspace().openOverview(vm("web-2"));
  settle();
  EXPECT_EQ(core().callCount(testing::op("getUsername")), 1)
      << "the hidden terminal asked for its user";
  core().releaseOne(testing::op("getUsername"));
}

TEST_F(WorkspacePanelTest, ClosingTheLastSessionBringsTheHintBack) {
  const std::string id = workspace().openOverview(vm("web-1"));
  settle();
  // Only one tab exists, so this press closes the last session.
  press("workspace-tab-close");
  EXPECT_TRUE(labelledTabs().empty());
  EXPECT_FALSE(byName("workspace-tabs"));
  EXPECT_TRUE(byText("Choose a project at the top to list its VMs"));
  EXPECT_TRUE(value().sessions.empty());
}

}  // namespace
}  // namespace torvane::app::features::workspace
