#include "platform/ui/visible_text.h"

#include <glib.h>

#include <cstdio>

namespace torvane::ui {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Bidirectional controls, and the format characters and fillers that are drawn as nothing.
constexpr Range kHidden[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors and vowel separator
    {0x200B, 0x200F},    // zero-width space, non-joiner, joiner; left-to-right, right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; embeddings, overrides and their end
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates and their end; deprecated format characters
    {0x3164, 0x3164},    // Hangul filler
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x1D173, 0x1D17A},  // musical format characters
    {0xE0000, 0xE007F},  // tags
};

// Whether the character reorders the text around it or is drawn as nothing.
bool isHiddenCharacter(char32_t c) {
  for (const Range& range : kHidden) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendByte(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
  out += escape;
}

void appendCharacter(std::string& out, char32_t c) {
  char escape[16];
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
      } else if (isControl(first)) {
        appendByte(out, first);
      } else {
        out += c;
      }
      ++at;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      appendByte(out, first);
      ++at;
      continue;
    }
    const auto length = static_cast<std::size_t>(g_utf8_next_char(start) - start);
    if (isControl(c) || isHiddenCharacter(c)) {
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
  const std::string shown = visibleText(text);
  char* escaped = g_markup_escape_text(shown.data(), static_cast<gssize>(shown.size()));
  std::string markup(escaped);
  g_free(escaped);
  return markup;
}

}  // namespace torvane::ui
