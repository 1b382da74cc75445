/*
 * Returns the span between the first and last non-blank characters; all-blank or empty input gives
 * an empty string.
 */
#include "native/src/text/trimmed.h"

namespace torvane::native::text {

std::string trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace torvane::native::text
