#include "native/src/text/shown_value.h"

#include <algorithm>

namespace torvane::native::text {

std::string shownValue(std::string_view value, size_t longest) {
  if (value.size() <= longest) return std::string(value);
  size_t cut = std::min(value.size(), longest);
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return std::string(value.substr(0, cut)) + "…";
}

}  // namespace torvane::native::text
