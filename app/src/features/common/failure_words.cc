#include "app/src/features/common/failure_words.h"

#include <string_view>

#include "app/src/features/accounts/gcp_error_message.h"
#include "app/src/state/accounts/gcp_error_type.h"

namespace torvane::app {

std::string unwrappedFailure(const std::string& printed) {
  const std::string_view text = printed;
  for (const std::string_view wrapper : {"NativeError(", "NativeFault("}) {
    if (text.starts_with(wrapper) && text.ends_with(')'))
      return std::string(text.substr(wrapper.size(), text.size() - wrapper.size() - 1));
  }
  for (const std::string_view prefix : {"Exception: ", "FileSystemException: "}) {
    if (text.starts_with(prefix)) return std::string(text.substr(prefix.size()));
  }
  return printed;
}

std::string failureCause(const std::string& printed) {
  const std::string text = unwrappedFailure(printed);
  const GcpErrorType type = classifyGcpError(text);
  if (type != GcpErrorType::unknown) return *gcpErrorMessage(type);
  return text.substr(0, text.find('\n'));
}

}  // namespace torvane::app
