// The byte encoding itself: growth of the argument buffer, and what readers accept and refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "torvane/schema/codec.h"

namespace torvane {
namespace {

using Bytes = std::vector<uint8_t>;

// A writer over malloc memory that records every growth, like the native buffer.
struct GrowingBuffer {
  // Each (from, to) pair the writer passed to the grow callback, in order.
  std::vector<std::pair<int32_t, int32_t>> growths;
  // The callback reallocs the block the writer hands it and returns the new one; the writer keeps
  // the block until release() gives it back for freeing in the destructor.
  wire::WireWriter writer{static_cast<uint8_t*>(std::malloc(8)), 8,
                          [this](uint8_t* b, int32_t from, int32_t to) {
                            growths.emplace_back(from, to);
                            return static_cast<uint8_t*>(std::realloc(b, static_cast<size_t>(to)));
                          }};
  ~GrowingBuffer() { std::free(writer.release()); }
  // Copies only the written length, not the spare capacity.
  Bytes bytes() const { return Bytes(writer.buffer(), writer.buffer() + writer.length()); }
};

TEST(ArgumentBufferGrowth, FourByteStringGrowsWhenItWouldExactlyFill) {
  GrowingBuffer b;
  // A string is a 4-byte count plus its bytes: 4 + 4 = 8 fills the 8-byte buffer exactly, and an
  // exact fill already triggers growth to 16.
  b.writer.writeString("abcd");
  EXPECT_EQ(b.writer.capacity(), 16);
  EXPECT_EQ(b.writer.length(), 8);
  EXPECT_EQ(b.growths, (std::vector<std::pair<int32_t, int32_t>>{{8, 16}}));
}

TEST(ArgumentBufferGrowth, EightByteStringGrowsOnceToTheLargerOfDoubleAndNeeded) {
  GrowingBuffer b;
  // 4 + 8 = 12 bytes; doubling 8 gives 16, larger than 12, so a single growth to 16 suffices.
  b.writer.writeString("abcdefgh");
  EXPECT_EQ(b.writer.capacity(), 16);
  EXPECT_EQ(b.writer.length(), 12);
  EXPECT_EQ(b.growths.size(), 1u);
}

TEST(ArgumentBufferGrowth, LongRunGrowsPastDoubling) {
  GrowingBuffer b;
  // 4 + 100 = 104 exceeds twice the capacity (16), so the buffer jumps straight to 104.
  b.writer.writeString(std::string(100, 'x'));
  EXPECT_EQ(b.growths, (std::vector<std::pair<int32_t, int32_t>>{{8, 104}}));
}

TEST(ArgumentBufferGrowth, SingleByteGrowsOnlyWhenFull) {
  GrowingBuffer b;
  // Eight single bytes fill capacity 8 without growing, unlike the string case; only the ninth
  // byte doubles it to 16.
  for (int i = 0; i < 8; ++i) b.writer.writeBool(true);
  EXPECT_EQ(b.writer.capacity(), 8);
  b.writer.writeU8(7);
  EXPECT_EQ(b.writer.capacity(), 16);
  EXPECT_EQ(b.writer.length(), 9);
}

TEST(WireValues, LittleEndianNumbersAndOptionals) {
  GrowingBuffer b;
  wire::writeValue(b.writer, std::optional<uint32_t>());
  wire::writeValue(b.writer, std::optional<uint32_t>(5));
  wire::writeValue(b.writer, uint16_t{443});
  wire::writeValue(b.writer, std::optional<int64_t>(4096));
  // An absent optional is one 0 byte, and a present one is 1 followed by the value little-endian:
  // 5 in four bytes, 443 = 0x01BB as BB 01 with no flag, 4096 = 0x1000 as 00 10 in eight bytes.
  EXPECT_EQ(b.bytes(), (Bytes{0x00, 0x01, 5, 0, 0, 0, 0xBB, 0x01, 0x01, 0x00, 0x10, 0, 0, 0, 0, 0, 0}));
}

template <class T>
T readAll(const Bytes& bytes) {
  wire::WireReader r(bytes.data(), bytes.size());
  return wire::read<T>(r);
}

TEST(WireReading, AnyNonZeroByteIsTrue) { EXPECT_TRUE(readAll<bool>({0x02})); }

TEST(WireReading, Uint64StaysUnsigned) {
  EXPECT_EQ(readAll<uint64_t>(Bytes(8, 0xFF)), UINT64_MAX);
}

TEST(WireReading, CountsOfZeroOrBelowAreEmptyLists) {
  EXPECT_TRUE(readAll<wire::List<std::string>>({0, 0, 0, 0})->empty());
  // The count is a signed 32-bit little-endian value; 00 00 00 80 is negative, and a list reads a
  // negative count as empty rather than failing.
  EXPECT_TRUE(readAll<wire::List<std::string>>({0x00, 0x00, 0x00, 0x80})->empty());
}

TEST(WireReading, ExtraBytesAfterTheLastFieldAreIgnored) {
  // Reading stops after the value, so the two trailing 0xFF bytes go unread.
  EXPECT_EQ(readAll<uint16_t>({0xBB, 0x01, 0xFF, 0xFF}), 443);
}

struct BadPayload {
  const char* what;
  Bytes bytes;
  bool format;  // a format failure rather than a range failure
};

class MalformedPayload : public ::testing::TestWithParam<BadPayload> {};

TEST_P(MalformedPayload, IsRefused) {
  const auto& p = GetParam();
  if (p.format) {
    // Format cases read a bare string and expect a format error for bad UTF-8; range cases read a
    // whole GcpInstance and expect a range error when bytes run out or a string count is negative.
    EXPECT_THROW(readAll<std::string>(p.bytes), wire::WireFormatError);
  } else {
    EXPECT_THROW(readAll<GcpInstance>(p.bytes), wire::WireRangeError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPayload,
    ::testing::Values(
        BadPayload{"string longer than the payload", {9, 0, 0, 0, 'v', 'm'}, false},
        BadPayload{"negative string count", {0xFF, 0xFF, 0xFF, 0xFF}, false},
        BadPayload{"truncated number", {2, 0}, false},
        BadPayload{"invalid UTF-8 lead byte", {2, 0, 0, 0, 0xC3, 0x28}, true},
        BadPayload{"overlong encoding", {2, 0, 0, 0, 0xC0, 0xAF}, true},
        BadPayload{"UTF-16 surrogate", {3, 0, 0, 0, 0xED, 0xA0, 0x80}, true},
        BadPayload{"truncated sequence", {1, 0, 0, 0, 0xE2}, true}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Turns the description into a valid test name by replacing each non-alphanumeric character
      // with '_', e.g. "truncated number" becomes truncated_number.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(WireReading, EnumerationOutOfRangeIsARangeFailure) {
  // 3 reads as skipped while 4 is refused, and an all-ones count is refused as well, so a value
  // outside the enumeration is a range failure, not a format one.
  EXPECT_THROW(readAll<DoctorCheckStatus>({4, 0, 0, 0}), wire::WireRangeError);
  EXPECT_THROW(readAll<DoctorCheckCategory>({0xFF, 0xFF, 0xFF, 0xFF}), wire::WireRangeError);
  EXPECT_EQ(readAll<DoctorCheckStatus>({3, 0, 0, 0}), DoctorCheckStatus::skipped);
}

TEST(WireReading, ValidUtf8IsKept) {
  // The one-, two- and four-byte sequences are kept as raw bytes: 1 + 2 + 4 = 7 matches the count.
  EXPECT_EQ(readAll<std::string>({7, 0, 0, 0, 'm', 0xC3, 0xA1, 0xF0, 0x9F, 0x98, 0x80}),
            "m\xC3\xA1\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace torvane
