// Text that came from a server (file names, console output, log entries) as it is safe to show:
// the characters that reorder text or show nothing (bidirectional controls, zero-width and other
// invisible format characters) are shown escaped, "\u202E", as control bytes already are
// ("\x1B"). An escape is only for the eye: operations keep the text as the server has it.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app {

// Whether the character reorders the text around it or is drawn as nothing.
bool isHiddenCharacter(char32_t c);

// "\u" and four upper-case hex digits for such a character ("\U" and eight beyond U+FFFF);
// everything else, malformed UTF-8 too, as it is.
std::string visibleText(std::string_view text);

}  // namespace torvane::app
