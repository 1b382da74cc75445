// The right-click menu of a tab and the menu of a group's header: their entries, their choices
// and the rename dialog.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/menuitem.h>

#include <string>
#include <vector>

#include "app/src/features/workspace/strip/tab_menus.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Tests the tab context menu and the group header menu at two levels. The functions
// tabMenuEntries, applyTabMenuChoice and applyGroupMenuChoice are called directly with state
// values, and the built menus are opened by right-clicking widgets found by name and then driven
// with choose(). entryLabels turns entries into their labels, with "|" for a divider, so a whole
// menu compares as one vector. The looping cases close every session first so that each case
// starts from the same tabs, and groupLabels reads the workspace's group labels to show what a
// choice changed.
std::vector<std::string> entryLabels(const std::vector<ui::PopupEntry>& entries) {
  std::vector<std::string> labels;
  for (const auto& e : entries) labels.push_back(e.isDivider() ? "|" : e.label);
  return labels;
}

class TabMenusTest : public WorkspacePanelTest {
 protected:
  // Right-clicks the widget named `name` (the n-th one shown) and returns the menu that opened.
  Gtk::Menu* rightClick(const std::string& name, size_t index = 0) {
    // Collects every widget with this name in search order. `index` picks one of them, and too few
    // matches give nullptr.
    const auto found = ui::findAll(panel(), [&](Gtk::Widget& w) { return w.get_name() == name; });
    if (found.size() <= index) return nullptr;
    // The name is qualified to reach the base class's widget overload, which this class's string
    // overload would otherwise hide.
    return WorkspacePanelTest::rightClick(*found[index]);
  }
  std::vector<std::string> groupLabels() {
    std::vector<std::string> labels;
    for (const auto& g : value().groups) labels.push_back(g.label);
    return labels;
  }
};

TEST_F(TabMenusTest, TheTabMenuOffersOneAddToGroupEntryPerGroupInOrder) {
  // The unpinned tab is in group-1 but is passed no groups, so its menu has no "Add to group"
  // entries. The pinned tab is passed all three groups.
  state::WorkspaceSession tab{"session-1", state::SessionType::ssh, vm("web-1"), false, "group-1"};
  state::WorkspaceSession pinned{"session-2", state::SessionType::overview, vm("web-1"), true,
                                 std::nullopt};
  const std::vector<state::WorkspaceGroup> groups{{"group-0", "alpha", state::GroupColor::blue},
                                                  {"group-1", "beta", state::GroupColor::green},
                                                  {"group-2", "gamma", state::GroupColor::red}};
  // Both menus end with these same entries.
  const std::vector<std::string> tail{"Group all tabs of this VM", "|", "Close tab", "Close others",
                                      "Close tabs to the right"};
  std::vector<std::string> without{"Pin tab", "|", "New group from this tab"};
  without.insert(without.end(), tail.begin(), tail.end());
  EXPECT_EQ(entryLabels(tabMenuEntries(tab, {})), without);
  std::vector<std::string> with{"Unpin tab",
                                "|",
                                "New group from this tab",
                                "Add to group: alpha",
                                "Add to group: beta",
                                "Add to group: gamma"};
  with.insert(with.end(), tail.begin(), tail.end());
  EXPECT_EQ(entryLabels(tabMenuEntries(pinned, groups)), with);
  // Index 4 is the second "Add to group" entry (after Unpin, the divider, New group and alpha), so
  // its value carries beta's id.
  EXPECT_EQ(tabMenuEntries(pinned, groups)[4].value, "addto:group-1");
}

TEST_F(TabMenusTest, EachTabMenuChoiceActsOnTheWorkspace) {
  struct Case {
    std::string value;
    std::vector<std::string> order;
    std::vector<std::string> groups;
  };
  // Each case gives a choice value, the expected order by VM name and the expected group labels.
  // "pin" moves c to the front, "newgroup" and "groupvm" add a group labelled "c", "others" leaves
  // only c with no groups, and "right" changes nothing because c is last.
  const std::vector<Case> cases{
      {"pin", {"c", "a", "b"}, {"x"}},    {"newgroup", {"a", "b", "c"}, {"x", "c"}},
      {"addto:", {"a", "b", "c"}, {"x"}}, {"groupvm", {"a", "b", "c"}, {"x", "c"}},
      {"close", {"a", "b"}, {"x"}},       {"others", {"c"}, {}},
      {"right", {"a", "b", "c"}, {"x"}},
  };
  for (const Case& c : cases) {
    for (const auto& s : value().sessions) workspace().close(s.id);
    workspace().openOverview(vm("a"));
    const std::string b = workspace().openOverview(vm("b"));
    workspace().openOverview(vm("c"));
    // Each case starts from a, b (in group "x"), c and chooses on c.
    const std::string group = workspace().newGroupFromSession(b);
    workspace().renameGroup(group, "x");
    // A bare "addto:" is completed with the id of the group this case just made, which is only
    // known once the group exists.
    const std::string value = c.value == "addto:" ? c.value + group : c.value;
    // sessions[2] is c, the last tab opened. `this->` is needed because the local `value` hides
    // the member function.
    applyTabMenuChoice(context(), this->value().sessions[2], value);
    EXPECT_EQ(order(), c.order) << c.value;
    EXPECT_EQ(groupLabels(), c.groups) << c.value;
  }
}

TEST_F(TabMenusTest, ARightClickOnATabOpensItsMenuAndAChoiceIsCarriedOut) {
  workspace().openOverview(vm("web-1"));
  workspace().openSsh(vm("web-1"));
  layOut();
  // Index 1 picks the second labelled handle, the SSH tab.
  Gtk::Menu* menu = rightClick("workspace-tab-label", 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->get_name(), "tab-menu");
  choose(*menu, "tab-menu-pin");
  // Once pinned, the SSH session comes first in the session list.
  EXPECT_TRUE(value().sessions[0].pinned);
  EXPECT_EQ(value().sessions[0].type, state::SessionType::ssh);
  ASSERT_TRUE(byName("pinned-zone"));

  // A pinned tab's widget name carries its session id.
  Gtk::Menu* pinnedMenu = rightClick("pinned-tab-" + value().sessions[0].id);
  ASSERT_NE(pinnedMenu, nullptr);
  EXPECT_EQ(labelsOf(*pinnedMenu)[0], "Unpin tab");
  // cancel() closes the menu without any choice.
  pinnedMenu->cancel();
  settle();
  EXPECT_TRUE(value().sessions[0].pinned) << "closing the menu changes nothing";
}

TEST_F(TabMenusTest, TheGroupMenuRecoloursUngroupsClosesAndOffersEveryColourByName) {
  workspace().openOverview(vm("web-1"));
  workspace().openSsh(vm("web-1"));
  // groupByVm puts both of web-1's tabs into one group.
  workspace().groupByVm(vm("web-1").uniqueKey());
  layOut();
  Gtk::Menu* menu = rightClick("group-header");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(labelsOf(*menu),
            (std::vector<std::string>{"Rename group…", "blue", "purple", "green", "amber", "red",
                                      "grey", "|", "Ungroup", "Close group"}));
  choose(*menu, "group-menu-color:amber");
  EXPECT_EQ(value().groups[0].color, state::GroupColor::amber);

  menu = rightClick("group-header");
  ASSERT_NE(menu, nullptr);
  choose(*menu, "group-menu-ungroup");
  EXPECT_TRUE(value().groups.empty());
  EXPECT_FALSE(value().sessions[0].groupId);

  // The group is made again and laid out so that a header exists to right-click.
  workspace().groupByVm(vm("web-1").uniqueKey());
  layOut();
  menu = rightClick("group-header");
  ASSERT_NE(menu, nullptr);
  choose(*menu, "group-menu-close");
  // Closing the group closes both of its tabs.
  EXPECT_TRUE(value().sessions.empty());
}

TEST_F(TabMenusTest, AnUnknownGroupCanBeUngroupedAndClosedButNotRenamedOrRecoloured) {
  const std::string a = workspace().openOverview(vm("web-1"));
  workspace().openOverview(vm("web-2"));
  workspace().addToGroup(a, "group-77");
  // A session refers to group-77, but no such group is in the workspace, so the group value is
  // built here.
  const state::WorkspaceGroup unknown{"group-77", "", state::GroupColor::grey};
  applyGroupMenuChoice(context(), unknown, "color:red");
  // Recolouring a group that isn't there creates no group.
  EXPECT_TRUE(value().groups.empty());
  applyGroupMenuChoice(context(), unknown, "ungroup");
  EXPECT_FALSE(value().sessions[0].groupId);
  workspace().addToGroup(a, "group-77");
  applyGroupMenuChoice(context(), unknown, "close");
  // Only web-1's tab was in group-77, so web-2's tab is left.
  EXPECT_EQ(order(), std::vector<std::string>{"web-2"});
}

TEST_F(TabMenusTest, RenamingTakesTheTypedTextOnOkOrEnterAndNothingOtherwise) {
  const std::string a = workspace().openOverview(vm("web-1"));
  const std::string group = workspace().newGroupFromSession(a);
  struct Case {
    std::string typed;
    std::string how;
    std::string expected;
  };
  // The cases run in order on one group, so each expected label carries over. After "   " is
  // taken, the empty text, cancel and escape all leave it at "   ", which means whitespace is
  // accepted but empty text is not.
  const std::vector<Case> cases{{"Databases", "ok", "Databases"},
                                {"By Enter", "enter", "By Enter"},
                                {"   ", "ok", "   "},
                                {"", "ok", "   "},
                                {"Cancelled", "cancel", "   "},
                                {"Escaped", "escape", "   "}};
  for (const Case& c : cases) {
    applyGroupMenuChoice(context(), value().groups[0], "rename");
    settle();
    auto* field = dynamic_cast<Gtk::Entry*>(byName("rename-group-field"));
    ASSERT_NE(field, nullptr) << c.how;
    // The field opens holding the current label, that is, the previous case's result.
    EXPECT_EQ(field->get_text(), value().groups[0].label);
    EXPECT_TRUE(field->is_focus()) << "the field is focused within its window";
    EXPECT_TRUE(byText("Rename group"));
    field->set_text(c.typed);
    if (c.how == "ok") press("rename-group-ok");
    if (c.how == "cancel") press("rename-group-cancel");
    // activate() is what Enter does in an entry.
    if (c.how == "enter") field->activate();
    if (c.how == "escape") ui::testing::pressKey(*field, GDK_KEY_Escape);
    settle();
    // The dialog is gone after every way of leaving it.
    EXPECT_FALSE(byName("rename-group-field")) << c.how;
    EXPECT_EQ(value().groups[0].label, c.expected) << c.typed << " by " << c.how;
  }
  // Renames keep the group's id.
  EXPECT_EQ(value().groups[0].id, group);
}

}  // namespace
}  // namespace torvane::app::features::workspace
