/*
 * Implements the out-of-line parts of the wire encoding: a strict UTF-8 check, the reader's
 * bounds-checked take, and the writer's growth rule. Every reader value passes through take, which
 * throws WireRangeError past the end. readString adds WireFormatError for malformed text. The
 * writer grows through the caller's resize function and refuses to pass the int32 length limit.
 */
#include "torvane/schema/wire.h"

#include <algorithm>
#include <limits>

namespace torvane::wire {

bool isValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    size_t extra;
    uint32_t codePoint;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      codePoint = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the last continuation byte. For example, n = 2, i = 0 and extra =
    // 2 put it past the end, so the text is rejected.
    if (i + extra >= n) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<uint8_t>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are malformed.
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, below the 0x80 minimum for two bytes. ED A0 80 decodes to
    // 0xD800, a surrogate.
    if (codePoint < kMinimum[extra] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

const uint8_t* WireReader::take(size_t n) {
  // Comparing with remaining() rather than position_ + n keeps a huge n from overflowing the
  // check.
  if (n > remaining()) {
    throw WireRangeError("Read of " + std::to_string(n) + " bytes at offset " +
                         std::to_string(position_) + " past the end of a " +
                         std::to_string(length_) + "-byte message");
  }
  const uint8_t* p = data_ + position_;
  position_ += n;
  return p;
}

std::string WireReader::readString() {
  const int32_t count = readI32();
  // Unlike readCount, a negative length is an error here, not an empty value.
  if (count < 0) throw WireRangeError("Negative string byte count " + std::to_string(count));
  const uint8_t* bytes = take(static_cast<size_t>(count));
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  if (!isValidUtf8(text)) {
    // position_ has already moved past the string, so subtracting count reports where the string's
    // bytes began.
    throw WireFormatError("Malformed UTF-8 in a string at offset " +
                          std::to_string(position_ - static_cast<size_t>(count)));
  }
  return text;
}

size_t WireReader::readCount() {
  const int32_t count = readI32();
  // For example, -5 and 0 both read as an empty list.
  return count <= 0 ? 0 : static_cast<size_t>(count);
}

int32_t WireReader::readEnumPosition(int32_t valueCount, const char* enumName) {
  const int32_t position = readI32();
  if (position < 0 || position >= valueCount) {
    throw WireRangeError("Position " + std::to_string(position) + " is not a value of " +
                         enumName);
  }
  return position;
}

void WireWriter::grow(int32_t newCapacity) {
  buffer_ = resize_(buffer_, capacity_, newCapacity);
  capacity_ = newCapacity;
}

void WireWriter::writeByte(uint8_t b) {
  // A single byte grows the buffer only when it is full, to double: capacity 8 at length 8 becomes
  // 16.
  if (length_ == capacity_) grow(capacity_ * 2);
  buffer_[length_++] = b;
}

void WireWriter::writeRun(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  // Written as max - length_ so the check itself cannot overflow.
  if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max() - length_)) {
    throw std::length_error("Argument buffer would exceed 2 GiB");
  }
  const auto run = static_cast<int32_t>(n);
  // The >= grows even when the run would exactly fill the buffer. For example, capacity 16, length
  // 12 and run 4 grow to max(32, 16) = 32, capped at the int32 maximum.
  if (length_ + run >= capacity_) {
    const int64_t doubled = static_cast<int64_t>(capacity_) * 2;
    const int64_t wanted = std::max<int64_t>(doubled, length_ + run);
    grow(static_cast<int32_t>(std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max())));
  }
  std::memcpy(buffer_ + length_, bytes, n);
  length_ += run;
}

void WireWriter::writeString(std::string_view utf8) {
  // The prefix is the byte size, not a character count, and the bytes are written without a UTF-8
  // check.
  writeU32(static_cast<uint32_t>(utf8.size()));
  writeRun(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

}  // namespace torvane::wire
