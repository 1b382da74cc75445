#include "app/src/features/common/visible_text.h"

#include <glib.h>

#include <cstdio>

namespace torvane::app {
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

}  // namespace

bool isHiddenCharacter(char32_t c) {
  for (const Range& range : kHidden) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char* start = text.data() + at;
    const gunichar c =
        static_cast<unsigned char>(*start) < 0x80
            ? static_cast<gunichar>(*start)
            : g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += text[at++];
      continue;
    }
    const auto length = static_cast<std::size_t>(g_utf8_next_char(start) - start);
    if (isHiddenCharacter(c)) {
      char escape[16];
      std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X",
                    static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(start, length);
    }
    at += length;
  }
  return out;
}

}  // namespace torvane::app
