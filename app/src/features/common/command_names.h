// The cloud's names that go into a command handed to the user to paste (the serial port's, the
// restore script), checked against the cloud's naming rules first: a name that follows its rule
// is a plain shell word that every shell reads alike, and one that breaks it is said in place of
// the command.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvane::app::features::common {

// What goes into one command: the project's id, and the names of resources (instances, disks,
// zones), which follow one rule.
struct CommandNames {
  std::string projectId;
  std::vector<std::string> resources;
};

// Why no command is offered, in the active language, naming the first name that breaks its rule;
// none when every name follows it.
std::optional<std::string> whyNoCommand(const CommandNames& names);

}  // namespace torvane::app::features::common
