#include "tests/ui/sftp/sftp_screen_fixture.h"

#include <pango/pango.h>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::testing {
namespace {

struct Offered {
  std::vector<std::string> uris;
};

void provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer user) {
  auto* offered = static_cast<Offered*>(user);
  std::vector<gchar*> uris;
  for (std::string& uri : offered->uris) uris.push_back(uri.data());
  uris.push_back(nullptr);
  gtk_selection_data_set_uris(data, uris.data());
}

struct Receiving {
  std::function<void(const GtkSelectionData*)> receive;
  bool done = false;
};

void received(GtkClipboard*, GtkSelectionData* data, gpointer user) {
  auto* receiving = static_cast<Receiving*>(user);
  receiving->receive(data);
  receiving->done = true;
}

// The selection goes through the display as a drop's data does, on a selection of its own.
void exchange(Offered& offered, const std::string& target,
              const std::function<void(const GtkSelectionData*)>& receive) {
  GtkClipboard* clipboard = gtk_clipboard_get(gdk_atom_intern_static_string("TORVANE_TEST_DROP"));
  GtkTargetEntry entry{const_cast<gchar*>(target.c_str()), 0, 0};
  ASSERT_TRUE(gtk_clipboard_set_with_data(clipboard, &entry, 1, provide, nullptr, &offered));
  Receiving receiving{receive};
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern(target.c_str(), FALSE), received,
                                 &receiving);
  ASSERT_TRUE(torvane::testing::pumpUntil([&] { return receiving.done; }));
  gtk_clipboard_clear(clipboard);
}

}  // namespace

void SftpScreenTest::withDesktopFiles(const std::vector<std::string>& paths,
                                      const std::function<void(const GtkSelectionData*)>& receive) {
  Offered offered;
  for (const std::string& path : paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    offered.uris.emplace_back(uri);
    g_free(uri);
  }
  exchange(offered, "text/uri-list", receive);
}

std::string SftpScreenTest::plainText(const RowLook& look) {
  gchar* text = nullptr;
  if (!pango_parse_markup(look.markup.c_str(), -1, 0, nullptr, &text, nullptr, nullptr)) {
    return "<bad markup " + look.markup + ">";
  }
  std::string plain = text;
  g_free(text);
  return plain;
}

std::vector<std::string> SftpScreenTest::rowTitles(const FileRowsView& rows) {
  std::vector<std::string> titles;
  for (std::size_t index : rows.shownRows()) {
    const std::string text = plainText(rows.lookOf(index));
    titles.push_back(text.substr(0, text.find('\n')));
  }
  return titles;
}

namespace {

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
  gtk_propagate_event(GTK_WIDGET(view.gobj()), event);
  gdk_event_free(event);
}

}  // namespace

void SftpScreenTest::clickRow(FileRowsView& rows, int position, int clicks) {
  auto* view = dynamic_cast<Gtk::TreeView*>(
      ui::findFirst(rows, [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
  ASSERT_NE(view, nullptr);
  const Gtk::TreePath path(std::to_string(position));
  Gdk::Rectangle cell;
  ASSERT_TRUE(torvane::testing::pumpUntil([&] {
    const Glib::RefPtr<Gdk::Window> bin = view->get_bin_window();
    if (!bin || !gdk_window_is_viewable(bin->gobj())) return false;
    view->get_cell_area(path, *view->get_column(1), cell);
    return cell.get_height() > 0;
  }));
  const double x = cell.get_x() + cell.get_width() / 2.0;
  const double y = cell.get_y() + cell.get_height() / 2.0;
  for (int click = 0; click < clicks; ++click) {
    deliver(*view, GDK_BUTTON_PRESS, x, y);
    if (click == 1) deliver(*view, GDK_2BUTTON_PRESS, x, y);
    deliver(*view, GDK_BUTTON_RELEASE, x, y);
  }
  torvane::testing::pumpPending();
}

}  // namespace torvane::app::testing
