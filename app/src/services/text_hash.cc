/*
 * Computes the hash by decoding the UTF-8 text one code point at a time, splitting each code point
 * above U+FFFF into a UTF-16 surrogate pair, and feeding every 16-bit unit into a one-at-a-time
 * mix. A final avalanche step and a 30-bit mask follow, and a zero result is turned into 1.
 */
#include "app/src/services/text_hash.h"

namespace torvane::app::services {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `at`, moving past it; a malformed sequence gives U+FFFD for its
// first byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++at;
    return kReplacement;
  }
  // A sequence cut short by the end of the text gives U+FFFD and moves on by one byte only, so
  // each of the bytes after it is decoded again as a lead byte.
  if (at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  at += length;
  return code > 0x10FFFF ? kReplacement : code;
}

void mix(std::uint32_t& hash, std::uint32_t unit) {
  hash += unit;
  hash += hash << 10;
  hash ^= hash >> 6;
}

}  // namespace

std::uint32_t textHash(std::string_view utf8) {
  std::uint32_t hash = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t code = nextCodePoint(utf8, at);
    // Example: U+1F600 gives offset 0xF600, so the units 0xD83D and 0xDE00 are mixed, just as
    // UTF-16 would store them.
    if (code >= 0x10000) {
      const char32_t offset = code - 0x10000;
      mix(hash, 0xD800 + (offset >> 10));
      mix(hash, 0xDC00 + (offset & 0x3FF));
    } else {
      mix(hash, code);
    }
  }
  hash += hash << 3;
  hash ^= hash >> 11;
  hash += hash << 15;
  hash &= (1u << 30) - 1;
  // Empty text leaves the hash at 0 through every final step, so it hashes to 1.
  return hash == 0 ? 1 : hash;
}

}  // namespace torvane::app::services
