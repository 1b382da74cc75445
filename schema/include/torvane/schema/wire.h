// The binary encoding shared by both sides of the native core bridge: little-endian numbers, length-prefixed
// UTF-8 strings, presence-flagged optionals, counted lists, enumerations as their position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::wire {

// A list field is one shared, immutable vector; records compare it by identity.
template <class T>
using List = std::shared_ptr<const std::vector<T>>;

template <class T>
List<T> makeList(std::vector<T> items = {}) {
  return std::make_shared<const std::vector<T>>(std::move(items));
}

using StringPair = std::pair<std::string, std::string>;

// A read past the end of a message, or an enumeration position outside its values.
class WireRangeError : public std::range_error {
 public:
  using std::range_error::range_error;
};

// Bytes that are not valid UTF-8 where a String is expected.
class WireFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool isValidUtf8(std::string_view bytes);

class WireReader {
 public:
  WireReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

  size_t position() const { return position_; }
  size_t remaining() const { return length_ - position_; }

  bool readBool() { return take(1)[0] != 0; }
  uint8_t readU8() { return take(1)[0]; }
  uint16_t readU16() { return readLittleEndian<uint16_t>(); }
  uint32_t readU32() { return readLittleEndian<uint32_t>(); }
  int32_t readI32() { return static_cast<int32_t>(readLittleEndian<uint32_t>()); }
  int64_t readI64() { return static_cast<int64_t>(readLittleEndian<uint64_t>()); }
  uint64_t readU64() { return readLittleEndian<uint64_t>(); }
  std::string readString();
  // Counts are read as signed: zero or below is an empty list.
  size_t readCount();
  int32_t readEnumPosition(int32_t valueCount, const char* enumName);

 private:
  const uint8_t* take(size_t n);

  template <class U>
  U readLittleEndian() {
    const uint8_t* bytes = take(sizeof(U));
    U value = 0;
    for (size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(bytes[i]) << (8 * i);
    return value;
  }

  const uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
};

// Appends into a growable buffer. The growth rule is part of the contract with the native core:
// a run of n bytes grows the buffer when p + n >= capacity, to max(2 * capacity, p + n);
// a single byte grows it when p == capacity, to 2 * capacity.
class WireWriter {
 public:
  // Returns the buffer with the new capacity, its first old-capacity bytes kept; throws on failure.
  using Resize = std::function<uint8_t*(uint8_t* buffer, int32_t oldCapacity, int32_t newCapacity)>;

  WireWriter(uint8_t* buffer, int32_t capacity, Resize resize)
      : buffer_(buffer), capacity_(capacity), resize_(std::move(resize)) {}

  uint8_t* buffer() const { return buffer_; }
  int32_t capacity() const { return capacity_; }
  int32_t length() const { return length_; }
  // Gives up ownership of the buffer (it now belongs to whoever receives it).
  uint8_t* release() {
    uint8_t* b = buffer_;
    buffer_ = nullptr;
    return b;
  }

  void writeBool(bool v) { writeByte(v ? 1 : 0); }
  void writeU8(uint8_t v) { writeByte(v); }
  void writeU16(uint16_t v) { writeLittleEndian(v); }
  void writeU32(uint32_t v) { writeLittleEndian(v); }
  void writeI32(int32_t v) { writeLittleEndian(static_cast<uint32_t>(v)); }
  void writeI64(int64_t v) { writeLittleEndian(static_cast<uint64_t>(v)); }
  void writeU64(uint64_t v) { writeLittleEndian(v); }
  void writeString(std::string_view utf8);
  void writeCount(size_t n) { writeU32(static_cast<uint32_t>(n)); }
  void writeEnumPosition(int32_t position) { writeU32(static_cast<uint32_t>(position)); }

 private:
  void writeByte(uint8_t b);
  void writeRun(const uint8_t* bytes, size_t n);
  void grow(int32_t newCapacity);

  template <class U>
  void writeLittleEndian(U value) {
    uint8_t scratch[8];
    for (size_t i = 0; i < sizeof(U); ++i) scratch[i] = static_cast<uint8_t>(value >> (8 * i));
    writeRun(scratch, sizeof(U));
  }

  uint8_t* buffer_;
  int32_t capacity_;
  int32_t length_ = 0;
  Resize resize_;
};

// Field hashes combined by exclusive or; booleans and list identities as the records' hash rule says.
inline size_t hashField(bool v) { return v ? 1231 : 1237; }
inline size_t hashField(const std::string& v) { return std::hash<std::string>{}(v); }
template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
size_t hashField(T v) {
  return std::hash<T>{}(v);
}
template <class T>
size_t hashField(const List<T>& v) {
  return std::hash<const void*>{}(v.get());
}
inline size_t hashField(const StringPair& v) { return hashField(v.first) ^ (hashField(v.second) * 31); }
template <class T>
  requires requires(const T& t) { t.hashValue(); }
size_t hashField(const T& v) {
  return v.hashValue();
}
template <class T>
size_t hashField(const std::optional<T>& v) {
  return v ? hashField(*v) : 0;
}

// Lists compare by identity: equal only when both hold the very same list object.
template <class T>
bool fieldEquals(const List<T>& a, const List<T>& b) {
  return a.get() == b.get();
}
template <class T>
bool fieldEquals(const T& a, const T& b) {
  return a == b;
}

}  // namespace torvane::wire

namespace torvane::wire {

// Typed reading and writing: one overload per value kind; records and enumerations add theirs (generated).
template <class T>
struct Tag {};

inline bool readValue(WireReader& r, Tag<bool>) { return r.readBool(); }
inline uint8_t readValue(WireReader& r, Tag<uint8_t>) { return r.readU8(); }
inline uint16_t readValue(WireReader& r, Tag<uint16_t>) { return r.readU16(); }
inline uint32_t readValue(WireReader& r, Tag<uint32_t>) { return r.readU32(); }
inline int32_t readValue(WireReader& r, Tag<int32_t>) { return r.readI32(); }
inline int64_t readValue(WireReader& r, Tag<int64_t>) { return r.readI64(); }
inline uint64_t readValue(WireReader& r, Tag<uint64_t>) { return r.readU64(); }
inline std::string readValue(WireReader& r, Tag<std::string>) { return r.readString(); }
inline StringPair readValue(WireReader& r, Tag<StringPair>) {
  std::string first = r.readString();
  std::string second = r.readString();
  return {std::move(first), std::move(second)};
}

template <class T>
T read(WireReader& r) {
  return readValue(r, Tag<T>{});
}

template <class T>
std::optional<T> readValue(WireReader& r, Tag<std::optional<T>>) {
  if (!r.readBool()) return std::nullopt;
  return read<T>(r);
}

template <class T>
List<T> readValue(WireReader& r, Tag<List<T>>) {
  const size_t count = r.readCount();
  std::vector<T> items;
  // Never trust a count for the allocation: every item takes at least one byte.
  items.reserve(std::min(count, r.remaining()));
  for (size_t i = 0; i < count; ++i) items.push_back(read<T>(r));
  return makeList(std::move(items));
}

inline void writeValue(WireWriter& w, bool v) { w.writeBool(v); }
inline void writeValue(WireWriter& w, uint8_t v) { w.writeU8(v); }
inline void writeValue(WireWriter& w, uint16_t v) { w.writeU16(v); }
inline void writeValue(WireWriter& w, uint32_t v) { w.writeU32(v); }
inline void writeValue(WireWriter& w, int32_t v) { w.writeI32(v); }
inline void writeValue(WireWriter& w, int64_t v) { w.writeI64(v); }
inline void writeValue(WireWriter& w, uint64_t v) { w.writeU64(v); }
inline void writeValue(WireWriter& w, const std::string& v) { w.writeString(v); }
inline void writeValue(WireWriter& w, const StringPair& v) {
  w.writeString(v.first);
  w.writeString(v.second);
}

template <class T>
void writeValue(WireWriter& w, const std::optional<T>& v) {
  w.writeBool(v.has_value());
  if (v) writeValue(w, *v);
}

template <class T>
void writeValue(WireWriter& w, const List<T>& v) {
  if (!v) {
    w.writeCount(0);
    return;
  }
  w.writeCount(v->size());
  for (const T& item : *v) writeValue(w, item);
}

}  // namespace torvane::wire
