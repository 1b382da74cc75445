/*
 * Parses the seconds field with std::from_chars and accepts the text only when the parse succeeds
 * and consumes every character, so leading or trailing spaces or letters fail it.
 */
#include "app/src/features/settings/custom_seconds.h"

#include <charconv>
#include <system_error>

namespace torvane::app::features::settings {

std::optional<std::int64_t> parseCustomSeconds(std::string_view text) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace torvane::app::features::settings
