#include "native/src/text/file_text.h"

#include <cstdint>
#include <cstdio>

#include "native/src/text/utf8.h"

namespace torvane::native::text {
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

// What CommonMark, with the tables, strike-through and autolinks most viewers add, reads as
// markup anywhere in a line.
constexpr std::string_view kMarkdownMarks = "\\`*_{}[]()<>#!|~&";
// What it reads as markup only where a line starts (a list item, a rule, a heading's underline),
// as a value may.
constexpr std::string_view kLineStartMarks = "-+=";

bool isHidden(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  for (const Range& range : kHidden) {
    if (c >= range.first && c <= range.last) return true;
  }
  return false;
}

void appendEscape(std::string& out, const char* format, uint32_t value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

std::string escaped(std::string_view text, bool keepLines) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const size_t length = utf8SequenceLength(text, at);
    if (keepLines && (c == '\n' || c == '\t')) {
      out += c;
    } else if (keepLines && c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      // The line ends with the "\n" next.
    } else if (length == 0 || (length == 1 && isHidden(static_cast<unsigned char>(c)))) {
      appendEscape(out, "\\x%02X", static_cast<unsigned char>(c));
    } else if (const char32_t code = utf8CodePoint(text, at, length); isHidden(code)) {
      appendEscape(out, code > 0xFFFF ? "\\U%08X" : "\\u%04X", code);
    } else {
      out.append(text.substr(at, length));
    }
    at += length == 0 ? 1 : length;
  }
  return out;
}

// A value that stays on its line: line breaks are escaped too.
std::string fileLine(std::string_view text) {
  return escaped(text, false);
}

}  // namespace

std::string fileLines(std::string_view text) {
  return escaped(text, true);
}

std::string markdownText(std::string_view text) {
  const std::string line = fileLine(text);
  // The "." of "1." at the start would begin a numbered list.
  const size_t digits = line.find_first_not_of("0123456789");
  const size_t listDot = digits > 0 && digits < line.size() && line[digits] == '.' ? digits : 0;
  std::string out;
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    const bool lineStart = at == 0 && kLineStartMarks.find(c) != std::string_view::npos;
    if (kMarkdownMarks.find(c) != std::string_view::npos || lineStart || (at == listDot && at > 0))
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace torvane::native::text
