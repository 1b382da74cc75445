// Reading UTF-8 one character at a time, for texts that may come malformed from outside.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvane::native::text {

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points past U+10FFFF are not).
size_t utf8SequenceLength(std::string_view text, size_t at);

// The code point of the valid sequence of `length` bytes at `at`.
char32_t utf8CodePoint(std::string_view text, size_t at, size_t length);

}  // namespace torvane::native::text
