/*
 * Turns the application's escaped path form back into the server's bytes, and decides which listed
 * names can stand as a directory's children.
 */
#include "native/src/sftp/remote_names.h"

namespace torvane::native::sftp {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string rawRemotePath(std::string_view shown) {
  std::string raw;
  raw.reserve(shown.size());
  for (size_t at = 0; at < shown.size();) {
    // A doubled backslash is checked first, so "\\x41" becomes one backslash followed by "x41"
    // rather than a byte.
    if (shown[at] == '\\' && at + 1 < shown.size() && shown[at + 1] == '\\') {
      raw += '\\';
      at += 2;
    } else if (shown[at] == '\\' && at + 3 < shown.size() && shown[at + 1] == 'x' &&
               hexValue(shown[at + 2]) >= 0 && hexValue(shown[at + 3]) >= 0) {
      // Two hex digits of either case give one byte: "\x4a" gives 4 * 16 + 10 = 74. A backslash
      // that starts neither escape is copied as it is.
      raw += static_cast<char>(hexValue(shown[at + 2]) * 16 + hexValue(shown[at + 3]));
      at += 4;
    } else {
      raw += shown[at++];
    }
  }
  return raw;
}

bool acceptableRemoteName(std::string_view raw) {
  // A string_view may hold NUL bytes, so the NUL search is meaningful for names taken whole from
  // the pipeline.
  return !raw.empty() && raw != "." && raw != ".." && raw.find('/') == std::string_view::npos &&
         raw.find('\0') == std::string_view::npos;
}

}  // namespace torvane::native::sftp
