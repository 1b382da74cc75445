/*
 * Helpers for exported files. safeFileNamePart keeps only ASCII letters, digits, '_' and '-'.
 * writeTextFile writes a whole file through GLib and turns any failure into a GenericFailure.
 * openWithDesktop launches xdg-open without waiting and ignores errors when starting it.
 */
#include "app/src/features/common/exported_file.h"

#include <glib.h>
#include <glibmm/spawn.h>

#include <vector>

#include "app/src/features/common/utf8_text.h"
#include "platform/async/failure.h"

namespace torvane::app::features::common {
namespace {

bool isSafe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::string safeFileNamePart(std::string_view text) {
  std::string safe;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = characterLengthAt(text, at);
    // A character longer than one byte becomes a single '_', not one per byte; for example "vm
    // é.1" becomes "vm___1".
    safe.push_back(length == 1 && isSafe(text[at]) ? text[at] : '_');
    at += length;
  }
  return safe;
}

void writeTextFile(const std::filesystem::path& path, std::string_view text) {
  GError* error = nullptr;
  // The size is passed explicitly, so the text needs no terminating NUL; g_file_set_contents
  // replaces the file only once the new content is fully written.
  if (!g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), &error)) {
    // The message is copied before g_clear_error frees the GError it points into.
    const std::string message = error != nullptr ? error->message : "cannot write " + path.string();
    g_clear_error(&error);
    throw async::GenericFailure(message);
  }
}

void openWithDesktop(const std::string& target) {
  try {
    Glib::spawn_async(
        {}, std::vector<std::string>{"xdg-open", target},
        Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL | Glib::SPAWN_STDERR_TO_DEV_NULL);
  } catch (const Glib::Error&) {
    // Nothing is shown: the screen already shows the address or where the file is.
  }
}

}  // namespace torvane::app::features::common
