#include "native/src/text/file_text.h"

#include <cstdint>
#include <cstdio>

#include "native/src/text/utf8.h"
#include "platform/text/hidden_characters.h"

namespace torvane::native::text {
namespace {

using torvane::text::isHiddenCharacter;

// What CommonMark, with the tables, strike-through and autolinks most viewers add, reads as
// markup anywhere in a line.
constexpr std::string_view kMarkdownMarks = "\\`*_{}[]()<>#!|~&";
// What it reads as markup only where a line starts (a list item, a rule, a heading's underline),
// as a value may.
constexpr std::string_view kLineStartMarks = "-+=";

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
    } else if (length == 0 || (length == 1 && isHiddenCharacter(static_cast<unsigned char>(c)))) {
      appendEscape(out, "\\x%02X", static_cast<unsigned char>(c));
    } else if (const char32_t code = utf8CodePoint(text, at, length); isHiddenCharacter(code)) {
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
