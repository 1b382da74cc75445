/*
 * Parses one dimension field after trimming blanks. Text that is no number gives the fallback, a
 * number in range gives itself, and a number out of range gives nothing, which means refused.
 */
#include "app/src/features/connection_dialogs/display_size.h"

#include <charconv>
#include <cstdint>

namespace torvane::app::features::connection_dialogs {

std::optional<std::uint32_t> dimensionOf(std::string_view text, std::uint32_t fallback) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return fallback;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text makes the whole field no number: "12px" gives the fallback, not 12, while "-5"
  // parses and is then refused below.
  if (end != text.data() + text.size()) return fallback;
  // A number too long to read is out of range all the same.
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc()) return fallback;
  if (value < 1 || value > kLargestDimension) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace torvane::app::features::connection_dialogs
