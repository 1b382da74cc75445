/*
 * Cuts an over-long value at `longest` bytes, stepping back over continuation bytes (10xxxxxx) so
 * the cut lands on a sequence start, then escapes it.
 */
#include "native/src/text/shown_value.h"

#include <algorithm>

#include "native/src/text/shown_names.h"

namespace torvane::native::text {

std::string shownValue(std::string_view value, size_t longest) {
  if (value.size() <= longest) return displayName(value);
  size_t cut = std::min(value.size(), longest);
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return displayName(value.substr(0, cut)) + "…";
}

}  // namespace torvane::native::text
