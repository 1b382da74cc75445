// Names and paths as a server has them (any bytes but NUL and "/") and as the application gets
// them (valid UTF-8 on one line). A name that is valid UTF-8 without a backslash or a control
// character is shown as it is; any other is escaped: a backslash as "\\", and every byte of a
// control character or of an invalid UTF-8 sequence as "\x" and two upper-case hex digits
// ("caf\xE9.txt"). The escaped form maps back to the server's bytes exactly, so that operations
// on a listed path reach the name the server has.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::sftp {

bool isValidUtf8(std::string_view text);

// The displayable form of a name the server sent.
std::string displayName(std::string_view raw);
// The server's bytes of a path the application sent (escapes undone; any other text as it is).
std::string rawRemotePath(std::string_view shown);
// Any text for the application, such as an error that quotes a server's words: valid UTF-8,
// with the bytes that are not escaped as above.
std::string displayableText(std::string_view text);

// Whether a name the server listed may stand in a listing: not empty, not "." or "..", and
// without "/" or NUL (which would make a path other than the listed folder's child).
bool acceptableRemoteName(std::string_view raw);

}  // namespace torvane::native::sftp
