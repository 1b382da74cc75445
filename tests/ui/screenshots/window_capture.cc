/*
 * Copies a mapped window's pixels from the display into a PNG file, creating the target directory
 * when needed; any failure yields false.
 */
#include "tests/ui/screenshots/window_capture.h"

#include <gdkmm/pixbuf.h>
#include <gdkmm/window.h>
#include <glibmm/error.h>

#include <system_error>

namespace torvane::app::features::accounts {

bool writeWindowPng(Gtk::Window& window, const std::filesystem::path& file) {
  const Glib::RefPtr<Gdk::Window> shown = window.get_window();
  if (!shown || !window.get_mapped()) return false;
  const Glib::RefPtr<Gdk::Pixbuf> picture =
      Gdk::Pixbuf::create(shown, 0, 0, shown->get_width(), shown->get_height());
  if (!picture) return false;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  try {
    picture->save(file.string(), "png");
  } catch (const Glib::Error&) {
    return false;
  }
  // With an error code, file_size reports failure as (uintmax_t)-1, which is above 0, so the error
  // code is checked as well.
  return std::filesystem::file_size(file, ignored) > 0 && !ignored;
}

}  // namespace torvane::app::features::accounts
