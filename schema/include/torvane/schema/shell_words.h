// The one form in which both sides hand the user a command to paste into a shell (the doctor's
// commands, the restore script, the serial port's command): each value is one word that the shell
// reads back as it came, and the command is drawn as it is pasted, with nothing hidden in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::schema {

// The value as one shell word: as it is when it holds only characters that no shell reads as its
// own; else in single quotes; else, when it holds a control, a character beyond ASCII or a byte
// that is not UTF-8, in $'…' with each of those escaped ("\x1B", "\u202E"), so that what is drawn
// holds only printable ASCII.
std::string shellWord(std::string_view value);

// The words, each as shellWord gives it, joined by spaces.
std::string shellLine(const std::vector<std::string>& words);

}  // namespace torvane::schema
