/*
 * Prefixes failure texts with a fixed marker when a case-insensitive search finds wording for the
 * same condition; a text already holding the marker comes back unchanged, so markers never double.
 */
#include "native/src/diagnostics/error_markers.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace torvane::native::diagnostics {
namespace {

std::string lower(std::string text) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string withSerialPortMarker(const std::string& text) {
  if (contains(text, kSerialPortDisabled)) return text;
  const auto folded = lower(text);
  // Both parts are needed: "Serial port output is disabled" matches, a text naming only "serial"
  // does not.
  const bool disabled = contains(folded, "serial") &&
                        (contains(folded, "disabled") || contains(folded, "not enabled"));
  return disabled ? std::string(kSerialPortDisabled) + ": " + text : text;
}

std::string withPermissionMarker(const std::string& text) {
  if (contains(text, kPermissionDenied)) return text;
  const auto folded = lower(text);
  // 403 must stand alone: "error 403:" matches, "14030" does not.
  static const std::regex status403("(^|[^0-9])403([^0-9]|$)");
  const bool refused = contains(folded, "permission denied") ||
                       contains(folded, "does not have permission") ||
                       std::regex_search(folded, status403);
  return refused ? std::string(kPermissionDenied) + ": " + text : text;
}

}  // namespace torvane::native::diagnostics
