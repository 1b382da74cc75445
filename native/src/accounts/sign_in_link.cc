#include "native/src/accounts/sign_in_link.h"

#include <algorithm>
#include <utility>

#include "native/src/text/trimmed.h"

namespace torvane::native::accounts {
namespace {

constexpr size_t kLongestLine = 16 << 10;

// A line the CLI indents under its heading: one address, nothing else, in visible ASCII.
bool isLinkLine(const std::string& line) {
  constexpr std::string_view kScheme = "https://";
  if (line.size() <= kScheme.size() || line.compare(0, kScheme.size(), kScheme) != 0) return false;
  return std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

std::optional<std::string> SignInLinkReader::read(std::string_view piece) {
  if (found_) return std::nullopt;
  for (const char c : piece) {
    if (c != '\n') {
      // A line longer than any link is no link: it is not kept.
      if (line_.size() < kLongestLine) {
        line_.push_back(c);
      } else {
        overlong_ = true;
      }
      continue;
    }
    std::string line = text::trimmed(line_);
    const bool overlong = std::exchange(overlong_, false);
    line_.clear();
    if (!overlong && isLinkLine(line)) {
      found_ = true;
      return line;
    }
  }
  return std::nullopt;
}

}  // namespace torvane::native::accounts
