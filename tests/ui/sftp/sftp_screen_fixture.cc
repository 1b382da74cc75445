/*
 * Gives the SFTP widget tests their shared ground: a messenger of their own in place of the
 * host's, desktop drag reports sent through it, and helpers that turn row markup into plain text.
 * The constructor makes the messenger and the destructor releases it, so every report in between
 * uses the same one.
 */
#include "tests/ui/sftp/sftp_screen_fixture.h"

#include <pango/pango.h>

#include <string_view>

#include "app/src/plugins/file_drop/desktop_drop_regions.h"
#include "drop_events.h"
#include "torvane/plugins/file_drop_plugin.h"

#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::features::sftp {
SftpScreenTest::SftpScreenTest() {
  // The plug-in's reports come on their own messenger, as they come on the host's.
  messenger_ = torvane_messenger_new();
}

SftpScreenTest::~SftpScreenTest() {
  g_object_unref(messenger_);
}

void SftpScreenTest::reportDesktopDrag(const char* method, Gtk::Widget& over,
                                       const std::vector<std::string>& paths) {
  Gtk::Widget& view = *over.get_toplevel();
  // Before each report, the drop regions serve the top-level window on this messenger.
  plugins::DesktopDropRegions::instance().serve(messenger_, view.gobj());
  int x = 0;
  int y = 0;
  // The point is the middle of over, relative to its top-level. The assertion fails when the two
  // widgets cannot be related.
  ASSERT_TRUE(over.translate_coordinates(view, over.get_allocated_width() / 2,
                                         over.get_allocated_height() / 2, x, y));
  // Only "drop" carries the paths; every other method sends just the position.
  GVariant* args = std::string_view(method) == "drop"
                       ? torvane::plugins::file_drop::drop_event_args(paths, x, y)
                       : torvane::plugins::file_drop::position_event_args(x, y);
  bool answered = false;
  torvane_messenger_invoke(
      messenger_, TORVANE_FILE_DROP_EVENTS_CHANNEL, method, args,
      [](GVariant*, const gchar*, const gchar*, gpointer done) {
        *static_cast<bool*>(done) = true;
      },
      &answered);
  // Waits for the reply callback to set answered, and names the method when it never comes.
  ASSERT_TRUE(torvane::testing::pumpUntil([&] { return answered; })) << method;
}

std::string SftpScreenTest::plainText(const RowLook& look) {
  gchar* text = nullptr;
  // Markup that Pango cannot parse comes back as a visible marker that holds the raw markup,
  // instead of failing.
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
    // Keeps the text up to the first newline. With no newline, find gives npos and substr keeps
    // the whole text.
    titles.push_back(text.substr(0, text.find('\n')));
  }
  return titles;
}

}  // namespace torvane::app::features::sftp
