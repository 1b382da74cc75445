/*
 * Lower-cases text for matching. When every byte is ASCII it shifts A–Z by hand; any other text
 * goes to GLib's UTF-8 lowering.
 */
#include "app/src/features/common/lower_cased.h"

#include <glib.h>

#include <algorithm>

namespace torvane::app::features::common {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string lowerCased(std::string_view text) {
  if (isAscii(text)) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }
  // The explicit length means the view needs no terminator. The newly allocated result is copied,
  // then freed with g_free.
  gchar* folded = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string lower(folded);
  g_free(folded);
  return lower;
}

}  // namespace torvane::app::features::common
