// The tab strip as keyboard and screen-reader users meet it: every tab is a page tab named by its
// title inside a page tab list, its menu opens from the keyboard on the focused tab, and
// Ctrl+Shift+W closes the current tab the way its close button does.
#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

AtkObject* accessibleOf(Gtk::Widget& widget) {
  return gtk_widget_get_accessible(widget.gobj());
}

std::string accessibleName(Gtk::Widget& widget) {
  const char* name = atk_object_get_name(accessibleOf(widget));
  return name ? name : "";
}

// Whether an ancestor of the widget is a page tab list for screen readers.
bool inPageTabList(Gtk::Widget& widget) {
  for (Gtk::Widget* up = widget.get_parent(); up; up = up->get_parent()) {
    if (atk_object_get_role(accessibleOf(*up)) == ATK_ROLE_PAGE_TAB_LIST) return true;
  }
  return false;
}

class TabKeyboardTest : public WorkspacePanelTest {
 protected:
  // The widgets the tabs take the focus and the keys on, in strip order: the pinned icon tabs, then
  // the labelled tabs' handles.
  std::vector<Gtk::Widget*> focusableTabs() {
    return ui::findAll(panel(), [](Gtk::Widget& w) {
      return w.get_name() == "workspace-tab-label" ||
             std::string(w.get_name()).rfind("pinned-tab-", 0) == 0;
    });
  }
  Gtk::Widget& handleOf(const std::string& title) {
    for (Gtk::Widget* tab : labelledTabs()) {
      Gtk::Widget* text = ui::findByName(*tab, "workspace-tab-text");
      if (text && ui::textOf(*text) == title) return *ui::findByName(*tab, "workspace-tab-label");
    }
    throw std::runtime_error("no tab " + title);
  }
  // Focuses the widget as Tab does and gives the window the keyboard.
  void focusOn(Gtk::Widget& widget) { ASSERT_TRUE(ui::testing::focusOn(widget)); }
};

TEST_F(TabKeyboardTest, EveryTabIsAPageTabNamedByItsTitleInAPageTabList) {
  workspace().openOverview(vm("web-1"));
  const std::string ssh = workspace().openSsh(vm("web-1"));
  workspace().openSftp(vm("db-1"));
  workspace().togglePin(ssh);
  layOut();
  const std::vector<Gtk::Widget*> tabs = focusableTabs();
  ASSERT_EQ(tabs.size(), 3u);
  std::vector<std::string> names;
  for (Gtk::Widget* tab : tabs) {
    EXPECT_EQ(atk_object_get_role(accessibleOf(*tab)), ATK_ROLE_PAGE_TAB) << tab->get_name();
    EXPECT_TRUE(inPageTabList(*tab)) << tab->get_name();
    names.push_back(accessibleName(*tab));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"web-1 · SSH", "web-1 · Overview", "db-1 · SFTP"}));
}

TEST_F(TabKeyboardTest, TheMenuKeyOrShiftF10OnTheFocusedTabOpensItsMenu) {
  const std::pair<guint, guint> keys[] = {{GDK_KEY_Menu, 0}, {GDK_KEY_F10, GDK_SHIFT_MASK}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(gdk_keyval_name(key));
    for (const auto& s : value().sessions) workspace().close(s.id);
    workspace().openOverview(vm("a"));
    workspace().openOverview(vm("b"));
    workspace().openOverview(vm("c"));
    layOut();
    focusOn(handleOf("b · Overview"));
    ui::testing::pressKey(panel(), key, modifiers);
    settle();
    const std::vector<Gtk::Menu*> menus = menusOf(panel());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->get_name(), "tab-menu");
    choose(*menus[0], "tab-menu-right");
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b"})) << "the menu is the focused tab's";
  }
}

TEST_F(TabKeyboardTest, CtrlShiftWClosesTheCurrentTabOnly) {
  workspace().openOverview(vm("a"));
  const std::string b = workspace().openOverview(vm("b"));
  workspace().openOverview(vm("c"));
  workspace().focus(b);
  layOut();
  focusOn(handleOf("a · Overview"));
  ui::testing::pressKey(panel(), GDK_KEY_W, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  settle();
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "c"}));
  ui::testing::pressKey(panel(), GDK_KEY_w, GDK_CONTROL_MASK);
  settle();
  EXPECT_EQ(order().size(), 2u) << "Ctrl+W alone closes nothing";
}

}  // namespace
}  // namespace torvane::app::features::workspace
