/*
 * Escapes outside bytes for display, reading them with utf8SequenceLength. plain checks a name in
 * one pass, so the common case is a straight copy. displayName escapes control characters, invalid
 * bytes and backslashes. displayableText escapes only invalid bytes and leaves controls and
 * backslashes as they are.
 */
#include "native/src/text/shown_names.h"

#include <cstdint>

#include "native/src/text/utf8.h"

namespace torvane::native::text {
namespace {

bool isControl(std::string_view text, size_t at, size_t length) {
  const auto first = static_cast<uint8_t>(text[at]);
  // Single bytes below 0x20 and 0x7F are C0 controls; C1 controls are the two-byte forms C2 80 to
  // C2 9F.
  if (length == 1) return first < 0x20 || first == 0x7F;
  // U+0080 to U+009F.
  return length == 2 && first == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0;
}

void appendEscaped(std::string& out, uint8_t byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Whether the name can be shown as it is.
bool plain(std::string_view raw) {
  for (size_t at = 0; at < raw.size();) {
    const size_t length = utf8SequenceLength(raw, at);
    if (length == 0 || raw[at] == '\\' || isControl(raw, at, length)) return false;
    at += length;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string displayName(std::string_view raw) {
  if (plain(raw)) return std::string(raw);
  std::string out;
  for (size_t at = 0; at < raw.size();) {
    const size_t length = utf8SequenceLength(raw, at);
    if (length == 0 || isControl(raw, at, length)) {
      // An invalid sequence is escaped one byte at a time, and scanning resumes at the next byte:
      // in caf followed by byte E9 and .txt, E9 has no continuation bytes, so it becomes \xE9 and
      // .txt is read normally.
      const size_t count = length == 0 ? 1 : length;
      for (size_t i = 0; i < count; ++i) appendEscaped(out, static_cast<uint8_t>(raw[at + i]));
      at += count;
    } else if (raw[at] == '\\') {
      // Doubling the backslash keeps a literal \x41 in a name apart from an escape.
      out += "\\\\";
      ++at;
    } else {
      out.append(raw.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string displayableText(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      appendEscaped(out, static_cast<uint8_t>(text[at++]));
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace torvane::native::text
