/*
 * Strips leading and trailing blank characters from a UTF-8 text. It moves character iterators
 * inward from both ends and copies the bytes between them.
 */
#include "app/src/features/common/trimmed_text.h"

#include <iterator>

namespace torvane::app {
namespace {

bool isBlank(gunichar c) {
  // The set covers the ASCII controls from tab to carriage return, space, next line, no-break
  // space, the other Unicode spaces, the line and paragraph separators, and the byte-order mark.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

}  // namespace

std::string trimmed(const Glib::ustring& text) {
  Glib::ustring::const_iterator first = text.begin();
  Glib::ustring::const_iterator last = text.end();
  while (first != last && isBlank(*first)) ++first;
  while (last != first && isBlank(*std::prev(last))) --last;
  // base() gives the underlying byte iterators, so the inner bytes are copied unchanged. A text
  // made only of blanks yields an empty string.
  return std::string(first.base(), last.base());
}

}  // namespace torvane::app
