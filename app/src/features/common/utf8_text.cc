/*
 * Measures UTF-8 characters with GLib and cuts a text after a given number of characters, counting
 * each invalid byte as a character of its own.
 */
#include "app/src/features/common/utf8_text.h"

#include <glib.h>

namespace torvane::app::features::common {

std::size_t characterLengthAt(std::string_view text, std::size_t at) {
  // The caller must pass an at below text.size(); ASCII bytes skip validation.
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const char* start = text.data() + at;
  const gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
  // GLib returns -1 for invalid bytes and -2 for a sequence cut off by the text's end; both step
  // over one byte.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return 1;
  return static_cast<std::size_t>(g_utf8_next_char(start) - start);
}

std::string firstCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // Example: "é!" with count 1 takes the two bytes of "é" and returns "é".
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    at += characterLengthAt(text, at);
  }
  return std::string(text.substr(0, at));
}

}  // namespace torvane::app::features::common
