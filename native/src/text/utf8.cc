/*
 * Validates and decodes UTF-8 one sequence at a time: utf8SequenceLength checks the lead byte, the
 * continuation bytes and the range, and utf8CodePoint decodes only sequences it accepted, without
 * checking again.
 */
#include "native/src/text/utf8.h"

#include <cstdint>

namespace torvane::native::text {

size_t utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) {
    return static_cast<uint8_t>(text[i]);
  };
  const uint8_t first = byte(at);
  if (first < 0x80) return 1;
  size_t length = 0;
  uint32_t lowest = 0;
  uint32_t code = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, lowest = 0x80, code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, lowest = 0x800, code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, lowest = 0x10000, code = first & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Overlong example: C0 80 decodes to 0, below the 0x80 a two-byte form needs, so the result is
  // 0.
  return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

char32_t utf8CodePoint(std::string_view text, size_t at, size_t length) {
  static constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<uint8_t>(text[at]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<uint8_t>(text[at + i]) & 0x3F);
  return code;
}

}  // namespace torvane::native::text
