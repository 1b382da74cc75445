/*
 * Encodes byte by byte, turning each byte outside the unreserved set into a percent sign and two
 * uppercase hex digits. Decodes by collecting all escaped bytes first and checking the whole
 * result for UTF-8 only at the end, so a character whose bytes are spread over several escapes
 * still decodes.
 */
#include "app/src/services/uri_component.h"

#include <glib.h>

#include "platform/async/failure.h"

namespace torvane::app::services {

namespace {

bool staysAsIs(unsigned char c) {
  return g_ascii_isalnum(c) ||
         std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string encodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (staysAsIs(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // Example: a space, byte 0x20, becomes "%20"; the two UTF-8 bytes of é, 0xC3 0xA9, become
      // "%C3%A9".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::string decodeUriComponent(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      decoded += text[at];
      continue;
    }
    // Two characters must follow the percent sign and both must be hex digits, so "%4" at the end
    // of the text fails, and so does "%zz".
    if (at + 2 >= text.size() || !g_ascii_isxdigit(text[at + 1]) ||
        !g_ascii_isxdigit(text[at + 2])) {
      throw async::GenericFailure("Illegal percent encoding in URI component: " +
                                  std::string(text));
    }
    decoded += static_cast<char>(g_ascii_xdigit_value(text[at + 1]) * 16 +
                                 g_ascii_xdigit_value(text[at + 2]));
    // Skips the two hex digits; the loop's own increment then moves past the escape.
    at += 2;
  }
  if (!g_utf8_validate(decoded.data(), static_cast<gssize>(decoded.size()), nullptr)) {
    throw async::GenericFailure("Invalid UTF-8 in URI component: " + std::string(text));
  }
  return decoded;
}

}  // namespace torvane::app::services
