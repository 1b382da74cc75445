// The fixed markers the application looks for in failure texts, added when the cloud's own
// wording says the same thing in other words.
#pragma once

#include <string>

namespace torvane::native::diagnostics {

inline constexpr const char* kSerialPortDisabled = "SERIAL_PORT_DISABLED";
inline constexpr const char* kPermissionDenied = "PERMISSION_DENIED";

// "SERIAL_PORT_DISABLED: " + text when the text says serial port output is disabled.
std::string withSerialPortMarker(const std::string& text);

// "PERMISSION_DENIED: " + text when the text reports a refusal (403, "permission denied")
// without the marker; the text as it is otherwise.
std::string withPermissionMarker(const std::string& text);

}  // namespace torvane::native::diagnostics
