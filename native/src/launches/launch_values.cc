/*
 * Checks and encodes user values before they go into client command lines, URIs and key files:
 * requirePlainValue rejects empty values and control characters, and uriEncoded percent-encodes
 * every byte outside the unreserved set.
 */
#include "native/src/launches/launch_values.h"

#include <cstdio>

#include "native/src/core/native_errors.h"

namespace torvane::native::launches {

void requirePlainValue(const std::string& what, const std::optional<std::string>& value) {
  if (!value) return;
  bool plain = !value->empty();
  // c is unsigned, so bytes 0x00 to 0x1f and 0x7f fail while bytes from 0x80 up, such as UTF-8,
  // pass.
  for (unsigned char c : *value) plain = plain && c >= 0x20 && c != 0x7f;
  if (!plain)
    throw core::NativeErrorException("Invalid " + what +
                                     ": it is empty or holds control characters");
}

std::string uriEncoded(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      // Three characters and the terminator: a blank becomes "%20" and "@" becomes "%40".
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

}  // namespace torvane::native::launches
