// The dashboard in a 1,024-pixel window: an SFTP tab fits beside the tree at its first width, its
// toolbar as icons when the labels do not fit, and nothing of the browser is cut off.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/paned.h>
#include <gtkmm/window.h>

#include <string>

#include "app/src/features/sftp/browser/compacting_toolbar.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

constexpr int kScreenWidth = 1024;

class NarrowWindowTest : public DashboardTest {
 protected:
  void openSftpTab() {
    core().replyValue(testing::op("getUsername"), std::string("jane"));
    core().replyValue(testing::op("startConnection"), uint16_t{40022});
    core().replyValue(testing::op("sftpListDir"), wire::makeList<RemoteFileEntry>());
    core().replyUnit(testing::op("stopConnection"));
    container().notifier(state::workspaceProvider).openSftp(instanceNamed("web-1"));
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-refresh") != nullptr; }));
    settle();
  }
  Gtk::Window& window() {
    return *dynamic_cast<Gtk::Window*>(byName("working-area")->get_toplevel());
  }
  // True once the window took the width and its contents were laid out in it.
  bool laidOutAt(int width) {
    window().resize(width, 768);
    return pumpUntil([&] {
      return window().get_allocated_width() == width &&
             byName("working-area")->get_allocated_width() <= width;
    });
  }
  // Where the widget is drawn, in the window's coordinates.
  Gdk::Rectangle placeOf(Gtk::Widget& widget) {
    int x = 0;
    int y = 0;
    widget.translate_coordinates(window(), 0, 0, x, y);
    return {x, y, widget.get_allocated_width(), widget.get_allocated_height()};
  }
};

// Spanish labels are longer: the tab fits as well once the language changes in place.
TEST_F(NarrowWindowTest, AnSftpTabFitsBesideTheTreeWithItsRefreshInSight) {
  showSignedIn({"a@x.com"});
  openSftpTab();
  auto* area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
  ASSERT_NE(area, nullptr);
  for (const bool spanish : {false, true}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    useSpanish(spanish);
    settle();
    int minimum = 0;
    int natural = 0;
    window().get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, kScreenWidth) << "the window can be as narrow as the screen";
    Gtk::Widget* tab = byName("sftp-tab");
    ASSERT_NE(tab, nullptr);
    tab->get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, kScreenWidth - area->get_position()) << "beside the tree at its width";
    ASSERT_TRUE(laidOutAt(kScreenWidth));
    EXPECT_EQ(area->get_position(), 300) << "the tree keeps its width";
    for (const char* name :
         {"sftp-parent", "sftp-upload-file", "sftp-new-folder", "sftp-refresh"}) {
      Gtk::Widget* control = byName(name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_TRUE(control->get_is_drawable()) << name;
      const Gdk::Rectangle place = placeOf(*control);
      EXPECT_GE(place.get_x(), area->get_position()) << name;
      EXPECT_LE(place.get_x() + place.get_width(), kScreenWidth) << name << " is not cut off";
    }
  }
}

// A tree widened by its divider leaves the browser too little room for the labels: its buttons
// show their icons and say what they do in their tooltips; widened again, the labels come back.
// The window starts wide enough for every label whatever the local pane's path (the test home's
// random name is drawn at a width of its own).
TEST_F(NarrowWindowTest, ANarrowBrowserShowsItsToolsAsIconsWithTooltips) {
  constexpr int kWideWidth = 1600;
  showSignedIn({"a@x.com"});
  openSftpTab();
  auto* area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(laidOutAt(kWideWidth));
  auto* upload = dynamic_cast<Gtk::Button*>(byName("sftp-upload-file"));
  ASSERT_NE(upload, nullptr);
  auto* toolbar = dynamic_cast<sftp::CompactingToolbar*>(upload->get_parent());
  ASSERT_NE(toolbar, nullptr);
  // The window can take its width before the tab's toolbar is laid out in it.
  ASSERT_TRUE(pumpUntil([&] {
    int minimum = 0;
    int natural = 0;
    upload->get_preferred_width(minimum, natural);
    return !toolbar->compact() && upload->get_allocated_width() == natural;
  }));
  const int labelled = upload->get_allocated_width();
  area->set_position(kWideWidth - 500);
  ASSERT_TRUE(pumpUntil([&] { return upload->get_allocated_width() < labelled; }));
  EXPECT_EQ(upload->get_tooltip_text(), "Upload File");
  EXPECT_EQ(upload->get_accessible()->get_name(), "Upload File");
  Gtk::Widget* refresh = byName("sftp-refresh");
  const Gdk::Rectangle place = placeOf(*refresh);
  EXPECT_LE(place.get_x() + place.get_width(), kWideWidth) << "Refresh is not cut off";

  area->set_position(300);
  ASSERT_TRUE(pumpUntil([&] { return upload->get_allocated_width() == labelled; }));
  EXPECT_EQ(upload->get_tooltip_text(), "");
}

}  // namespace
}  // namespace torvane::app::features::dashboard
