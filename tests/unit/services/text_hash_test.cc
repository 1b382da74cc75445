/*
 * Checks textHash against fixed values and against referenceHash below. Matching the reference
 * shows that UTF-8 input is hashed as its UTF-16 code units. The result is kept to 30 bits, and a
 * zero result is returned as 1.
 */
#include "app/src/services/text_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane::app::services {
namespace {

// The hash written out over UTF-16 code units, to check the UTF-8 decoding against.
std::uint32_t referenceHash(std::u16string_view units) {
  std::uint32_t h = 0;
  for (const char16_t c : units) {
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  // Keeps the low 30 bits. With the swap of 0 for 1 below, every result lies from 1 to 2^30 - 1,
  // which the last test checks.
  h &= (1u << 30) - 1;
  return h == 0 ? 1 : h;
}

TEST(TextHashTest, KnownValues) {
  EXPECT_EQ(textHash("abc"), 0x2D131F5Bu);
  EXPECT_EQ(textHash(""), 1u) << "0 counts as 1";
  EXPECT_EQ(textHash("reconnect:web-1:22"), referenceHash(u"reconnect:web-1:22"));
}

TEST(TextHashTest, HashesUtf16CodeUnits) {
  EXPECT_EQ(textHash("é"), referenceHash(u"é"));
  EXPECT_EQ(textHash("✓ Start completed: vm"), referenceHash(u"✓ Start completed: vm"));
  // The emoji lies beyond the basic plane, so the reference loop adds it as two code units.
  EXPECT_EQ(textHash("x😀y"), referenceHash(u"x😀y")) << "a surrogate pair is two units";
  EXPECT_NE(textHash("é"), textHash("\xc3\xa9x"));
}

TEST(TextHashTest, StaysWithinThirtyBits) {
  for (const char* text :
       {"a", "web-1:22", "Start:web-1", "my-project-123", "someone@example.com"}) {
    const std::uint32_t hash = textHash(text);
    EXPECT_GE(hash, 1u);
    EXPECT_LT(hash, 1u << 30);
  }
}

}  // namespace
}  // namespace torvane::app::services
