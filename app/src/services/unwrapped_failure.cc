/*
 * Strips the wrappers by testing a fixed set of prefixes in order: first the parenthesised native
 * wrappers, then a channel error, then the plain prefixes. The first one that matches decides the
 * result.
 */
#include "app/src/services/unwrapped_failure.h"

#include <string_view>

#include "platform/async/failure.h"

namespace torvane::app::services {

std::string unwrappedFailure(const std::string& printed) {
  const std::string_view text = printed;
  for (const std::string_view wrapper : {"NativeError(", "NativeFault("}) {
    if (text.starts_with(wrapper) && text.ends_with(')'))
      return std::string(text.substr(wrapper.size(), text.size() - wrapper.size() - 1));
  }
  // A channel's failure is its code and its message; the message says it.
  constexpr std::string_view kChannel = "ChannelError(";
  if (text.starts_with(kChannel) && text.ends_with(')')) {
    const std::string_view inner = text.substr(kChannel.size(), text.size() - kChannel.size() - 1);
    // Example: "ChannelError(42, no key)" gives inner "42, no key" and the result "no key". If the
    // inner text has no comma, the whole inner text is returned.
    const size_t comma = inner.find(", ");
    return std::string(comma == std::string_view::npos ? inner : inner.substr(comma + 2));
  }
  for (const std::string_view prefix : {"Exception: ", "FileSystemException: "}) {
    if (text.starts_with(prefix)) return std::string(text.substr(prefix.size()));
  }
  // A native wrapper without a closing parenthesis at the end falls through here, as any other
  // text does, and is returned as given.
  return printed;
}

std::string unwrappedFailure(const std::exception_ptr& failure) {
  return unwrappedFailure(async::printedForm(failure));
}

}  // namespace torvane::app::services
