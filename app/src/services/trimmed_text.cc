/*
 * Trims by walking inwards from each end one character at a time with GLib's UTF-8 helpers,
 * stopping at the first character that is not blank, and returns the span between the two stopping
 * points.
 */
#include "app/src/services/trimmed_text.h"

#include <glib.h>

namespace torvane::app::services {
namespace {

bool isBlank(gunichar c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// Whether a blank character starts at `at`; bytes that form no character are not blank.
bool blankAt(const char* at, const char* end) {
  // g_utf8_get_char_validated returns (gunichar)-1 for invalid bytes and -2 for a sequence cut
  // short; neither counts as blank, so trimming stops there.
  const gunichar c = g_utf8_get_char_validated(at, end - at);
  return c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2) && isBlank(c);
}

}  // namespace

std::string trimmedText(std::string_view text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && blankAt(first, last)) first = g_utf8_next_char(first);
  while (last > first) {
    // Steps back to the start of the previous character; null means no character start lies after
    // first.
    const char* previous = g_utf8_find_prev_char(first, last);
    if (previous == nullptr || !blankAt(previous, last)) break;
    last = previous;
  }
  return std::string(first, last);
}

}  // namespace torvane::app::services
