#include "torvane/schema/shell_words.h"

#include <cstdint>
#include <cstdio>

namespace torvane::schema {
namespace {

bool plain(char c) {
  const bool letterOrDigit =
      (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return letterOrDigit || std::string_view("_-.,/:=+@%").find(c) != std::string_view::npos;
}

bool printableAscii(char c) {
  return c >= 0x20 && c < 0x7F;
}

void appendEscape(std::string& out, const char* format, uint32_t value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, static_cast<unsigned>(value));
  out += escape;
}

// The length of the UTF-8 sequence at `at` and its code point; 0 when it is malformed.
size_t decodeUtf8(std::string_view text, size_t at, uint32_t& codePoint) {
  const auto first = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2;
    codePoint = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    codePoint = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    codePoint = first & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

// Bash's and zsh's ANSI-C quoting: every escape is written at its full width, so that a hex digit
// after it is never read as part of it.
std::string ansiQuoted(std::string_view value) {
  std::string out = "$'";
  for (size_t at = 0; at < value.size();) {
    const char c = value[at];
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
      ++at;
    } else if (printableAscii(c)) {
      out += c;
      ++at;
    } else if (static_cast<uint8_t>(c) < 0x80) {
      appendEscape(out, "\\x%02X", static_cast<uint8_t>(c));
      ++at;
    } else {
      uint32_t codePoint = 0;
      const size_t length = decodeUtf8(value, at, codePoint);
      if (length == 0) {
        appendEscape(out, "\\x%02X", static_cast<uint8_t>(c));
        ++at;
      } else {
        appendEscape(out, codePoint > 0xFFFF ? "\\U%08X" : "\\u%04X", codePoint);
        at += length;
      }
    }
  }
  return out + "'";
}

}  // namespace

std::string shellWord(std::string_view value) {
  // zsh reads a word that starts with "=" as the path of the program it names.
  bool allPlain = !value.empty() && value.front() != '=';
  bool allPrintable = true;
  for (const char c : value) {
    allPlain = allPlain && plain(c);
    allPrintable = allPrintable && printableAscii(c);
  }
  if (allPlain) return std::string(value);
  if (!allPrintable) return ansiQuoted(value);
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string shellLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += shellWord(word);
  }
  return line;
}

}  // namespace torvane::schema
