#include "tests/ui/sftp/sftp_screen_fixture.h"

#include <pango/pango.h>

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

}  // namespace torvane::app::testing
