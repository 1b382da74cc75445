// Outside text (the cloud's names, statuses and errors, a server's or a program's words) as it
// goes into a text file we write, which the user reads in an editor, a pager or a Markdown
// viewer: whatever would move a terminal, reorder the text or show nothing is written escaped, so
// that a value cannot hide or forge what stands around it. Control bytes and malformed UTF-8 as
// "\x1B", C1 controls, bidirectional controls, zero-width and other invisible format characters as
// "\u202E".
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::text {

// A text of lines (a log entry, a command): line breaks and tabs stay, "\r\n" ends a line as "\n".
std::string fileLines(std::string_view text);

// A value that stays on its line (line breaks escaped too), with every character Markdown would
// read as markup where the value stands (at the start of a line or after other text)
// backslash-escaped: no heading, list, link, emphasis, code or HTML of its own.
std::string markdownText(std::string_view text);

}  // namespace torvane::native::text
