// The tab strip: chevrons only while the tabs overflow, stepping within the scroll range, the
// active tab scrolled into view, the all-tabs menu, the pinned zone and the group chips.
#include <atkmm/object.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/src/services/app_stylesheet.h"
#include "platform/ui/theme_css.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

// Tests the tab strip's scrolling, overflow chevrons, all-tabs menu, pinned zone, group chips and
// group colours against a laid-out panel. The scroll position is read straight from the
// ScrollableTabs adjustment, whose largest reachable value is upper minus page size. Chevron
// presses and focus changes are checked by pumping the main loop until the adjustment reaches the
// expected value, since the scroll may arrive after the call returns. centreOf turns a tab's
// position in the row into a fraction of the visible page. backgroundOf reads a widget's resolved
// CSS background, so colours can be compared with state::groupColorArgb and with fixed values for
// the dark scheme.
class TabStripTest : public WorkspacePanelTest {
 protected:
  ScrollableTabs& scrollable() { return panel().strip()->scrollable(); }
  double offset() { return scrollable().adjustment()->get_value(); }
  double maxOffset() {
    auto adj = scrollable().adjustment();
    // For example, upper 3000 and page 800 give 2200, the offset at which the row's end meets the
    // right edge.
    return adj->get_upper() - adj->get_page_size();
  }
  void openMany(int count) {
    // Names start at instance-0 on every call, so a later call opens the same names again.
    for (int i = 0; i < count; ++i) workspace().openOverview(vm("instance-" + std::to_string(i)));
    layOut();
  }
  void pressChevron(const std::string& name, double expected) {
    press(name);
    // Passes within half a pixel, and on failure reports the offset actually reached.
    EXPECT_TRUE(pumpUntil([&] { return std::abs(offset() - expected) < 0.5; }))
        << name << " went to " << offset() << ", not " << expected;
  }
  // Where the tab's centre stands in the visible part of the row, 0 to 1.
  double centreOf(const std::string& id) {
    Gtk::Widget* tab = nullptr;
    for (Gtk::Widget* t : labelledTabs()) {
      // Tabs are matched by label text, and a later match overwrites an earlier one, so the last
      // tab with that text is used.
      if (ui::textOf(*ui::findByName(*t, "workspace-tab-text")) == label(id)) tab = t;
    }
    if (!tab) return -1;
    int x = 0, y = 0;
    // x is the tab's left edge in the row's coordinates, which include the part scrolled out of
    // view.
    tab->translate_coordinates(*ui::findByName(panel(), "workspace-tab-row"), 0, 0, x, y);
    const double page = scrollable().adjustment()->get_page_size();
    // Subtracting the offset gives the position within the view. For example, x 1600, width 160,
    // offset 1280 and page 800 give (1600 + 80 - 1280) / 800 = 0.5.
    return (x + tab->get_allocated_width() / 2.0 - offset()) / page;
  }
  std::string label(const std::string& id) {
    for (const auto& s : value().sessions)
      if (s.id == id) return s.instance.instance.name + " · Overview";
    // An unknown id gives an empty label, so centreOf finds no tab and returns -1.
    return "";
  }
};

TEST_F(TabStripTest, ChevronsShowOnlyWhileTheTabsOverflowAndTheMenuButtonAlways) {
  openMany(2);
  // Two tabs fit, so there are no chevrons, but the menu button is still shown.
  EXPECT_FALSE(byName("scroll-left"));
  EXPECT_FALSE(byName("scroll-right"));
  EXPECT_TRUE(byName("all-tabs-menu"));
  openMany(20);
  EXPECT_TRUE(pumpUntil([&] { return byName("scroll-left") && byName("scroll-right"); }));
  EXPECT_EQ(dynamic_cast<Gtk::Widget&>(*byName("scroll-left")).get_tooltip_text(),
            "Scroll tabs left");
  EXPECT_EQ(byName("scroll-right")->get_tooltip_text(), "Scroll tabs right");
  EXPECT_EQ(byName("all-tabs-menu")->get_tooltip_text(), "All tabs");
  // Both chevrons stay at either end of the range rather than hiding when one direction can go no
  // further.
  scrollable().adjustment()->set_value(maxOffset());
  settle();
  EXPECT_TRUE(byName("scroll-left") && byName("scroll-right")) << "at the end too";
  scrollable().adjustment()->set_value(0);
  settle();
  EXPECT_TRUE(byName("scroll-left") && byName("scroll-right")) << "at the start too";
}

TEST_F(TabStripTest, ChevronsStepBy160WithinTheScrollRange) {
  openMany(20);
  scrollable().adjustment()->set_value(100);
  // From 100, a 160 step left would reach -60, so it stops at 0. The steps to the right then land
  // on exact multiples of 160.
  pressChevron("scroll-left", 0);
  pressChevron("scroll-right", 160);
  pressChevron("scroll-right", 320);
  scrollable().adjustment()->set_value(maxOffset() - 60);
  // From 60 short of the end, a full step would go past the end, so it stops at the maximum.
  pressChevron("scroll-right", maxOffset());
}

TEST_F(TabStripTest, TheActiveTabIsScrolledToTheMiddleAsFarAsTheRangeAllows) {
  openMany(20);
  const std::string middle = value().sessions[10].id;
  // Tab 10 of 20 has enough tabs on each side to be centred.
  workspace().focus(middle);
  ASSERT_TRUE(pumpUntil([&] { return std::abs(centreOf(middle) - 0.5) < 0.02; }))
      << "centred: " << centreOf(middle);
  workspace().focus(value().sessions[0].id);
  // Exactly 0, because the offset is held at the lower bound.
  EXPECT_TRUE(pumpUntil([&] { return offset() == 0; })) << "the first tab cannot be centred";
  workspace().openOverview(vm("the-newest"));
  // The newest tab is added at the end, so the furthest it can go is the maximum offset.
  EXPECT_TRUE(pumpUntil([&] { return std::abs(offset() - maxOffset()) < 0.5; }))
      << "a new tab at the end is scrolled to";
}

TEST_F(TabStripTest, TheAllTabsMenuListsTheUnpinnedTabsInStripOrderAndFocusesTheChosenOne) {
  const std::string pinned = workspace().openOverview(vm("pinned-vm"));
  workspace().openOverview(vm("web-1"));
  const std::string grouped = workspace().openSsh(vm("db-1"));
  workspace().openSftp(vm("web-1"));
  workspace().togglePin(pinned);
  workspace().newGroupFromSession(grouped);
  // The pinned tab is active beforehand, so the change of activeId to `grouped` comes from the
  // menu.
  workspace().focus(pinned);
  layOut();
  press("all-tabs-menu");
  const auto menus = menusOf(panel());
  ASSERT_EQ(menus.size(), 1u);
  // The pinned tab is left out, and the grouped db-1 SSH tab keeps its place among the others.
  EXPECT_EQ(labelsOf(*menus[0]),
            (std::vector<std::string>{"web-1 · Overview", "db-1 · SSH", "web-1 · SFTP"}));
  // Menu items are named "all-tabs-" followed by the session id.
  auto* item = dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menus[0], "all-tabs-" + grouped));
  ASSERT_NE(item, nullptr);
  item->activate();
  settle();
  EXPECT_EQ(value().activeId, grouped);
}

// "web" open in two projects: every place that lists a tab names the project of each "web" tab,
// so the two can be told apart; a VM whose name no other open VM has keeps its plain label.
TEST_F(TabStripTest, TabsOfVmsOfOneNameNameTheirProjectWhereverTheyAreListed) {
  workspace().openOverview(vm("web", "proj-a"));
  const std::string sshA = workspace().openSsh(vm("web", "proj-a"));
  workspace().openOverview(vm("web", "proj-b"));
  workspace().openSsh(vm("web", "proj-b"));
  workspace().openSsh(vm("db", "proj-a"));
  workspace().togglePin(sshA);
  layOut();
  // The pinned sshA is not among the labelled tabs. db has a name no other VM has, so its label
  // stays plain.
  EXPECT_EQ(tabTexts(),
            (std::vector<std::string>{"web (proj-a) · Overview", "web (proj-b) · Overview",
                                      "web (proj-b) · SSH", "db · SSH"}));
  Gtk::Widget* pinned = byName("pinned-tab-" + sshA);
  ASSERT_NE(pinned, nullptr);
  EXPECT_EQ(pinned->get_tooltip_text(), "web (proj-a) · SSH");
  EXPECT_EQ(pinned->get_accessible()->get_name(), "web (proj-a) · SSH");
  press("all-tabs-menu");
  const auto menus = menusOf(panel());
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(labelsOf(*menus[0]),
            (std::vector<std::string>{"web (proj-a) · Overview", "web (proj-b) · Overview",
                                      "web (proj-b) · SSH", "db · SSH"}));
  // The menu is closed so it does not linger into the next part.
  menus[0]->popdown();

  // A namesake in another zone of the same project: the zone tells them apart.
  state::ProjectAwareInstance elsewhere = vm("web", "proj-a");
  // vm() places instances in zone-a, so this namesake differs from the first only in zone.
  elsewhere.instance.zone = "zone-b";
  workspace().openOverview(elsewhere);
  layOut();
  // Once zones differ within a project, the label shows project/zone.
  EXPECT_EQ(tabTexts().front(), "web (proj-a/zone-a) · Overview");
  EXPECT_EQ(tabTexts().back(), "web (proj-a/zone-b) · Overview");

  // The loop walks a WorkspaceState built from value() before it starts, while close() changes the
  // workspace.
  for (const state::WorkspaceSession& session : state::WorkspaceState(value()).sessions) {
    if (session.instance.instance.name == "web" && session.id != sshA)
      workspace().close(session.id);
  }
  layOut();
  // Only the pinned web SSH tab and db remain, so the name is unique again.
  EXPECT_EQ(byName("pinned-tab-" + sshA)->get_tooltip_text(), "web · SSH")
      << "alone again, a VM's tab needs no project";
}

TEST_F(TabStripTest, PinnedTabsAreIconsInTheirOwnZoneWithoutCloseButtonOrDrag) {
  workspace().openOverview(vm("web-1"));
  const std::string ssh = workspace().openSsh(vm("web-1"));
  layOut();
  // The pinned zone exists only while some tab is pinned.
  EXPECT_FALSE(byName("pinned-zone"));
  workspace().togglePin(ssh);
  layOut();
  Gtk::Widget* zone = byName("pinned-zone");
  ASSERT_NE(zone, nullptr);
  Gtk::Widget* tab = ui::findByName(*zone, "pinned-tab-" + ssh);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->get_tooltip_text(), "web-1 · SSH");
  EXPECT_TRUE(tab->get_style_context()->has_class("active-tab"));
  EXPECT_FALSE(ui::findByName(*zone, "workspace-tab-close"));
  // Null target lists mean the pinned tab was set up as neither a drag source nor a drag
  // destination.
  EXPECT_EQ(gtk_drag_source_get_target_list(GTK_WIDGET(tab->gobj())), nullptr);
  EXPECT_EQ(gtk_drag_dest_get_target_list(GTK_WIDGET(tab->gobj())), nullptr);
  EXPECT_EQ(tabTexts(), std::vector<std::string>{"web-1 · Overview"});

  press("workspace-tab-label");
  // After pinning, the Overview tab is sessions[1].
  EXPECT_EQ(value().activeId, value().sessions[1].id);
  press("pinned-tab-" + ssh);
  EXPECT_EQ(value().activeId, ssh);
}

TEST_F(TabStripTest, AGroupChipShowsItsLabelCutAt140PixelsAndAnUnknownGroupGreyWithoutLabel) {
  const std::string a = workspace().openOverview(vm("a-rather-long-instance-name-for-a-header"));
  const std::string b = workspace().openSsh(vm("web-2"));
  workspace().openSsh(vm("web-3"));
  workspace().newGroupFromSession(a);
  // No group has this id, so its chip shows with an empty, grey header.
  workspace().addToGroup(b, "group-that-is-not-there");
  layOut();
  const auto headers =
      ui::findAll(panel(), [](Gtk::Widget& w) { return w.get_name() == "group-header-label"; });
  ASSERT_EQ(headers.size(), 2u);
  auto* label = dynamic_cast<Gtk::Label*>(headers[0]);
  EXPECT_EQ(label->get_text(), "a-rather-long-instance-name-for-a-header");
  // get_text still holds the full name, but the label is at most 140 pixels wide and ellipsized.
  EXPECT_LE(label->get_allocated_width(), 140);
  EXPECT_TRUE(pango_layout_is_ellipsized(label->get_layout()->gobj()));
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(headers[1])->get_text(), "");
  EXPECT_EQ(tabTexts(),
            (std::vector<std::string>{"a-rather-long-instance-name-for-a-header · Overview",
                                      "web-2 · SSH", "web-3 · SSH"}));
}

// The colour a widget's own background is drawn in, as 0xRRGGBB, and its opacity.
std::pair<std::uint32_t, double> backgroundOf(Gtk::Widget& widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget.gobj());
  GdkRGBA* colour = nullptr;
  // This property comes back as a newly allocated GdkRGBA, which is freed below.
  gtk_style_context_get(context, gtk_style_context_get_state(context), "background-color", &colour,
                        nullptr);
  const auto channel = [](double value) {
    // Channels in 0..1 are scaled to 0..255 and rounded, so 0.5 gives 128.
    return static_cast<std::uint32_t>(value * 255 + 0.5);
  };
  const std::pair<std::uint32_t, double> seen{
      channel(colour->red) << 16 | channel(colour->green) << 8 | channel(colour->blue),
      colour->alpha};
  gdk_rgba_free(colour);
  return seen;
}

// The chip and its header are drawn in the group's own colour, the one its menu's dot shows, in
// the shade of the scheme on show.
TEST_F(TabStripTest, AGroupChipIsDrawnInItsGroupsColourForTheSchemeOnShow) {
  const std::string a = workspace().openSsh(vm("web-1"));
  workspace().openSsh(vm("web-2"));
  workspace().newGroupFromSession(a);
  layOut();
  Gtk::Widget& header = *ui::findByName(panel(), "group-header");
  Gtk::Widget& chip = *ui::findByName(panel(), "tab-group");
  // Masking with 0xFFFFFF drops the alpha byte of the ARGB value and leaves RGB, the form
  // backgroundOf returns.
  const std::uint32_t lightBlue = state::groupColorArgb(state::GroupColor::blue, false) & 0xFFFFFF;
  EXPECT_EQ(lightBlue, 0x2F6FB0u);
  EXPECT_EQ(backgroundOf(header).first, lightBlue);
  EXPECT_EQ(backgroundOf(chip).first, lightBlue);
  // The chip's colour matches the header, but it is drawn at about 15% opacity.
  EXPECT_NEAR(backgroundOf(chip).second, 0.15, 0.01);

  workspace().recolorGroup(value().groups.at(0).id, state::GroupColor::amber);
  layOut();
  EXPECT_EQ(backgroundOf(*ui::findByName(panel(), "group-header")).first,
            groupColorArgb(state::GroupColor::amber, false) & 0xFFFFFF);

  auto dark = Gtk::CssProvider::create();
  // The dark palette and the app stylesheet are added one priority above the application level, so
  // they override the rules already loaded.
  dark->load_from_data(ui::paletteCss(ui::ColourScheme::dark) + services::appStylesheet());
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), dark,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // Recolouring makes the widgets restyle under the dark provider.
  workspace().recolorGroup(value().groups.at(0).id, state::GroupColor::blue);
  layOut();
  EXPECT_EQ(backgroundOf(*ui::findByName(panel(), "group-header")).first, 0x4C8DFFu);
  EXPECT_EQ(backgroundOf(*ui::findByName(panel(), "tab-group")).first, 0x4C8DFFu);
  // The provider is removed so that later tests see the default scheme.
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), dark);
}

}  // namespace
}  // namespace torvane::app::features::workspace
