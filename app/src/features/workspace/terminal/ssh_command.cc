#include "app/src/features/workspace/terminal/ssh_command.h"

#include <cstdlib>

#include "platform/ui/visible_text.h"

namespace torvane::app::features::workspace {
namespace {

// The variables copied from the application's environment, in this order. The agent's socket
// lets a key held by an agent log in too.
constexpr const char* kInheritedVariables[] = {"LOGNAME", "USER", "DISPLAY",      "LC_TYPE",
                                               "HOME",    "PATH", "SSH_AUTH_SOCK"};

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ssh expands "%" tokens in file options, and splits their values at blanks and quotes: "%" is
// doubled, and a path holding a blank, a quote, a backslash or "#" is quoted, so that it always
// names the file itself.
std::string percentEscaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

std::string configPath(const std::filesystem::path& path) {
  const std::string escaped = percentEscaped(path.string());
  if (escaped.find_first_of(" \t\"'\\#") == std::string::npos) return escaped;
  std::string out = "\"";
  for (char c : escaped) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string hostKeyAliasOf(const state::InstanceRef& vm) {
  return vm.projectId + "/" + vm.zone + "/" + vm.name;
}

std::optional<std::string> loginNameProblem(const std::string& userName) {
  const std::string quoted = "The user name \"" + ui::visibleText(userName) + "\"";
  if (userName.empty()) return std::string("The user name is empty");
  if (userName.front() == '-') return quoted + " starts with \"-\"";
  for (unsigned char c : userName) {
    if (isBlank(c)) return quoted + " holds a blank";
    if (isControl(c)) return std::string("The user name holds a control character");
  }
  return std::nullopt;
}

std::vector<std::string> sshArguments(const SshDestination& destination) {
  // Our own code pins, under the store's lock: ssh only checks, against the pins alone, whatever
  // the user's configuration says of other known hosts or of updating them.
  std::vector<std::string> args{
      "-p", std::to_string(destination.localPort),
      "-o", "StrictHostKeyChecking=yes",
      "-o", "UserKnownHostsFile=" + configPath(destination.knownHostsFile),
      "-o", "GlobalKnownHostsFile=/dev/null",
      "-o", "KnownHostsCommand=none",
      "-o", "UpdateHostKeys=no",
      "-o", "HostKeyAlias=" + destination.hostKeyAlias};
  // A user's HostKeyAlgorithms naming other kinds would make an unchanged server look changed.
  if (!destination.hostKeyAlgorithms.empty()) {
    args.insert(args.end(), {"-o", "HostKeyAlgorithms=" + destination.hostKeyAlgorithms});
  }
  if (destination.identityFile) {
    // Only this key: an agent holding many would otherwise use up the server's tries first.
    args.insert(args.end(), {"-i", percentEscaped(destination.identityFile->string()), "-o",
                             "IdentitiesOnly=yes"});
  }
  args.insert(args.end(), {"--", destination.userName + "@localhost"});
  return args;
}

std::vector<std::string> sshEnvironment(const EnvironmentLookup& lookup) {
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=en_US.UTF-8"};
  for (const char* name : kInheritedVariables) {
    if (const auto value = lookup(name)) env.push_back(std::string(name) + "=" + *value);
  }
  return env;
}

std::optional<std::string> processVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace torvane::app::features::workspace
