// Names and paths as outside programs have them (a server's file names, any bytes but NUL and
// "/"; local paths, which may be malformed UTF-8) and as the application gets them and the user
// reads them in listings and error texts (valid UTF-8 on one line). A name that is valid UTF-8
// without a backslash or a control character is shown as it is; any other is escaped: a backslash
// as "\\", and every byte of a control character or of an invalid UTF-8 sequence as "\x" and two
// upper-case hex digits ("caf\xE9.txt"). The escaped form maps back to the bytes exactly
// (sftp::rawRemotePath), so that operations on a listed path reach the name the server has.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::text {

bool isValidUtf8(std::string_view text);

// The displayable form of a name or path that came from outside.
std::string displayName(std::string_view raw);
// Any text for the application, such as an error that quotes a server's words: valid UTF-8,
// with the bytes that are not escaped as above.
std::string displayableText(std::string_view text);

}  // namespace torvane::native::text
