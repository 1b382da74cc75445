// Text that came from outside (server and local file names, the cloud's names, labels and fields,
// console output, log entries, outside error texts) as it is safe to show or copy: whatever
// would reorder the text or show nothing is shown escaped. Control bytes and malformed UTF-8 as
// "\x1B", C1 controls, bidirectional controls, zero-width and other invisible format characters
// as "\u202E". An escape is only for the eye: operations keep the text as it came.
#pragma once

#include <string>
#include <string_view>

namespace torvane::ui {

// A one-line text (a name, a field, a status line): every control is escaped, line breaks too.
std::string visibleText(std::string_view text);

// A text of lines (console output, a log entry, a file's text, an outside error): as
// visibleText, but line breaks and tabs stay, and a "\r\n" line end is shown as "\n".
std::string visibleLines(std::string_view text);

// visibleText made ready to go into Pango markup.
std::string visibleMarkup(std::string_view text);

}  // namespace torvane::ui
