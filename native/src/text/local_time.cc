/*
 * Formats the local time now with strftime; a result over 63 bytes comes back empty, since
 * strftime then returns 0.
 */
#include "native/src/text/local_time.h"

#include <ctime>

namespace torvane::native::text {

std::string localTimeNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace torvane::native::text
