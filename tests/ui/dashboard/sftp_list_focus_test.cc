// A click in an SFTP tab's file list, as the pointer gives it in the dashboard: the row clicked is
// selected and the keyboard stays in the list, ready for Enter, Delete or the Menu key.
#include <gtest/gtest.h>
#include <gtkmm/treeview.h>

#include <string>

#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// Builds a button event on the tree view's bin window and dispatches it through GTK's normal event
// routing, so the view handles it as it would a real pointer click. The window is referenced
// because freeing the event releases it, and the seat's pointer is set as the event's device. x
// and y are in bin-window coordinates.
void deliver(Gtk::TreeView& view, GdkEventType type, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  GdkWindow* bin = view.get_bin_window()->gobj();
  event->button.window = GDK_WINDOW(g_object_ref(bin));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(bin));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

class SftpListFocusTest : public DashboardTest {
 protected:
  // Throws rather than asserting because it returns a reference; a missing pane or a pane with no
  // TreeView inside fails the test through the exception.
  Gtk::TreeView& listOf(const std::string& pane) {
    Gtk::Widget* list = byName(pane);
    if (list == nullptr) throw std::runtime_error("no " + pane);
    auto* view = dynamic_cast<Gtk::TreeView*>(
        ui::findFirst(*list, [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
    if (view == nullptr) throw std::runtime_error("no rows in " + pane);
    return *view;
  }
  // Presses and releases the primary button on the middle of the row at `position`.
  void clickRow(Gtk::TreeView& view, int position) {
    // Path "1" is the second top-level row, which exists because the listing below has two
    // entries.
    const Gtk::TreePath path(std::to_string(position));
    Gdk::Rectangle cell;
    // Before layout the cell area is empty, so this waits until the bin window is viewable and
    // column 1's cell has a nonzero size.
    ASSERT_TRUE(pumpUntil([&] {
      const Glib::RefPtr<Gdk::Window> bin = view.get_bin_window();
      if (!bin || !gdk_window_is_viewable(bin->gobj())) return false;
      view.get_cell_area(path, *view.get_column(1), cell);
      return cell.get_width() > 0 && cell.get_height() > 0;
    }));
    // Aims at the cell's centre: a cell at x 10 with width 200 gives x 110.
    const double x = cell.get_x() + cell.get_width() / 2.0;
    const double y = cell.get_y() + cell.get_height() / 2.0;
    deliver(view, GDK_BUTTON_PRESS, x, y);
    deliver(view, GDK_BUTTON_RELEASE, x, y);
    settle();
  }
  // Reads the cursor row, giving "" when no row has the cursor.
  std::string selectedRow(Gtk::TreeView& view) {
    Gtk::TreePath path;
    Gtk::TreeViewColumn* column = nullptr;
    view.get_cursor(path, column);
    return path.empty() ? "" : path.to_string();
  }
};

TEST_F(SftpListFocusTest, AClickOnARowSelectsItAndKeepsTheKeyboardInTheList) {
  showSignedIn({"a@x.com"});
  core().replyValue(testing::op("getUsername"), std::string("jane"));
  core().replyValue(testing::op("startConnection"), uint16_t{40022});
  core().replyValue(
      testing::op("sftpListDir"),
      wire::makeList<RemoteFileEntry>({{"logs", "/home/jane/logs", true, 4096},
                                       {"notes.txt", "/home/jane/notes.txt", false, 1843}}));
  core().replyUnit(testing::op("stopConnection"));
  const std::string id =
      container().notifier(state::workspaceProvider).openSftp(instanceNamed("web-1"));
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-file-list") != nullptr; }));
  settle();
  // Focus starts in the remote list, so the loop checks that a click keeps it there and that a
  // click in the local pane moves it into that list.
  ui::testing::giveKeyboardFocus(*byName("sftp-file-list"));
  for (const char* pane : {"sftp-file-list", "sftp-local-rows"}) {
    SCOPED_TRACE(pane);
    Gtk::TreeView& view = listOf(pane);
    clickRow(view, 1);
    EXPECT_EQ(selectedRow(view), "1");
    EXPECT_TRUE(view.has_focus()) << "the focus is on " << focusedName();
  }
  // Closes the tab the test opened and lets its teardown run before the fixture ends.
  container().notifier(state::workspaceProvider).close(id);
  settle();
}

}  // namespace
}  // namespace torvane::app::features::dashboard
