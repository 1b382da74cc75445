#include "platform/ui/visible_text.h"

#include <glib.h>

#include <cstdio>

#include "platform/text/hidden_characters.h"

namespace torvane::ui {
namespace {

using text::isHiddenCharacter;

void appendByte(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
  out += escape;
}

void appendCharacter(std::string& out, char32_t c) {
  char escape[16];
  // Four hex digits suffice up to U+FFFF; above that, eight are used.
  std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X",
                static_cast<unsigned>(c));
  out += escape;
}

std::string visible(std::string_view text, bool keepLines) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char* start = text.data() + at;
    const auto first = static_cast<unsigned char>(*start);
    if (first < 0x80) {
      const char c = static_cast<char>(first);
      if (keepLines && (c == '\n' || c == '\t')) {
        out += c;
      } else if (keepLines && c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        // The line end comes with the "\n" next.
      } else if (isHiddenCharacter(first)) {
        appendByte(out, first);
      } else {
        out += c;
      }
      ++at;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
    // -1 means invalid and -2 means cut off at the end. Either way only the first byte is escaped
    // and the scan resumes at the next byte, so one bad byte does not swallow the valid text after
    // it.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      appendByte(out, first);
      ++at;
      continue;
    }
    // The length comes from the lead byte, which was just validated.
    const auto length = static_cast<std::size_t>(g_utf8_next_char(start) - start);
    if (isHiddenCharacter(c)) {
      appendCharacter(out, c);
    } else {
      out.append(start, length);
    }
    at += length;
  }
  return out;
}

}  // namespace

std::string visibleText(std::string_view text) {
  return visible(text, false);
}

std::string visibleLines(std::string_view text) {
  return visible(text, true);
}

std::string visibleMarkup(std::string_view text) {
  // Markup escaping runs on the already-escaped text, so an & in it becomes &amp;.
  const std::string shown = visibleText(text);
  char* escaped = g_markup_escape_text(shown.data(), static_cast<gssize>(shown.size()));
  std::string markup(escaped);
  g_free(escaped);
  return markup;
}

}  // namespace torvane::ui
