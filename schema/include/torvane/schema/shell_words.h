// The one form in which both sides hand the user a command to paste into a shell (the doctor's
// commands, the restore script, the serial port's command): each value is one word that any POSIX
// shell (dash, bash, zsh) reads back as it came, in any locale.
//
// A value goes into a command only once it has passed the cloud's naming rule for it (instance,
// disk and network names, zones, project ids): such a value holds nothing that is drawn other than
// it is pasted. A name that breaks the rule is said to the user, and no command is offered for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::schema {

// The value as one shell word: as it is when it holds only characters that no shell reads as its
// own; else in single quotes, each "'" in it written as "'\''".
std::string shellWord(std::string_view value);

// The words, each as shellWord gives it, joined by spaces.
std::string shellLine(const std::vector<std::string>& words);

}  // namespace torvane::schema
