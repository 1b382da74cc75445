// The command line and the environment of the `ssh` client that a terminal tab runs in its
// pseudo-terminal.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/state/instances/instance_ref.h"

namespace torvane::app::features::workspace {

struct SshDestination {
  // The local end of the instance's port-22 tunnel.
  int localPort = 0;
  std::string userName;
  // The name the instance's host key is filed under: one per VM, since local ports are reused.
  std::string hostKeyAlias;
  // The host key algorithms of the VM's pins, the only ones ssh offers; empty: its own.
  std::string hostKeyAlgorithms;
  // The pins: ssh takes no key that is not there, and writes nothing there.
  std::filesystem::path knownHostsFile;
  // The key the native core authorises on the VM; none when it is not there.
  std::optional<std::filesystem::path> identityFile;
};

// "project/zone/instance".
std::string hostKeyAliasOf(const state::InstanceRef& vm);

// Why `userName` cannot be handed to ssh (empty, an option, blanks or control characters), or
// none when it can.
std::optional<std::string> loginNameProblem(const std::string& userName);

// The arguments after the program name, each one whole, the destination after "--".
std::vector<std::string> sshArguments(const SshDestination& destination);

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// "NAME=value" entries: the terminal's own TERM and LANG, and those of the application's variables
// that a login needs, when they are set.
std::vector<std::string> sshEnvironment(const EnvironmentLookup& lookup);
// Reads the process environment.
std::optional<std::string> processVariable(const std::string& name);

}  // namespace torvane::app::features::workspace
