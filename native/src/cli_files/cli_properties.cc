/*
 * Reads the CLI's properties the way the CLI would, without running it. It takes the active
 * configuration's name from the environment or active_config, then that configuration's INI file,
 * then the installation's properties file. Each file is parsed by a strict reader that refuses
 * anything it might read differently from the CLI, and any read or parse failure makes read() give
 * none. value() looks a property up as a CLOUDSDK_ variable, then in the configuration, then in
 * the installation, and reports an empty value as unsure.
 */
#include "native/src/cli_files/cli_properties.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "native/src/text/trimmed.h"

namespace torvane::native::cli_files {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as written. in.bad() after reading tells a read error from an empty
// file, which gives an empty text.
std::optional<std::string> fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::optional<std::string> variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// An INI file as the CLI's parser takes it, or none for anything this reader might take
// otherwise: continued lines, a line without "=" or ":", a "%" (the parser's interpolation), a
// section or key given twice.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

std::optional<IniSections> parsedIni(const std::string& text) {
  IniSections sections;
  std::map<std::string, std::string>* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // A trailing "\r" is dropped so that files with CRLF line endings parse as LF ones do.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string content = text::trimmed(line);
    // Blank and comment lines are skipped before the checks below, so a "%" in a comment does not
    // refuse the file.
    if (content.empty() || content[0] == '#' || content[0] == ';') continue;
    // An indented line continues the previous value in the CLI's parser, so it is refused here.
    if (std::isspace(static_cast<unsigned char>(line[0]))) return std::nullopt;
    if (content.find('%') != std::string::npos) return std::nullopt;
    // "[core]" names section "core". An empty name, a repeated name or trailing text after "]"
    // refuses the file.
    if (content.front() == '[') {
      if (content.back() != ']') return std::nullopt;
      const std::string name = content.substr(1, content.size() - 2);
      if (name.empty() || sections.contains(name)) return std::nullopt;
      current = &sections[name];
      continue;
    }
    // The first "=" or ":" splits the line. "a:b=c" gives key "a" and value "b=c", and "account =
    // x" gives key "account" and value "x".
    const auto delimiter = content.find_first_of("=:");
    // A key before any section, a line with no delimiter, or one that starts with a delimiter
    // refuses the file.
    if (current == nullptr || delimiter == std::string::npos || delimiter == 0) return std::nullopt;
    std::string key = text::trimmed(content.substr(0, delimiter));
    // Keys are lowercased, so "Account" and "account" in one section count as a duplicate and
    // refuse the file.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.empty() || current->contains(key)) return std::nullopt;
    (*current)[key] = text::trimmed(content.substr(delimiter + 1));
  }
  return sections;
}

// The name active_config holds, as the CLI reads it: the whole file, nothing around the name.
std::optional<std::string> activeConfigName(const fs::path& directory) {
  // A set variable wins over active_config. Set but empty, it gives none rather than falling back
  // to the file.
  if (const auto named = variable("CLOUDSDK_ACTIVE_CONFIG_NAME")) {
    if (named->empty()) return std::nullopt;
    return named;
  }
  const auto text = fileText(directory / "active_config");
  static const std::regex plainName("[a-z][-a-z0-9]*");
  // The whole file must be the name, so "default" passes but "default\n" or "Default" gives none.
  if (!text || !std::regex_match(*text, plainName)) return std::nullopt;
  return text;
}

// ("auth", "access_token_file") becomes AUTH and ACCESS_TOKEN_FILE, so the lookup is
// CLOUDSDK_AUTH_ACCESS_TOKEN_FILE.
std::string upper(std::string text) {
  for (char& c : text) {
    c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

fs::path cliConfigDirectory() {
  // An empty CLOUDSDK_CONFIG counts as unset. With HOME unset, the result is the relative path
  // .config/gcloud.
  if (const char* set = std::getenv("CLOUDSDK_CONFIG"); set && *set) return set;
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".config" / "gcloud";
}

std::optional<CliProperties> CliProperties::read(const CliInstallation& installation) {
  const fs::path directory = cliConfigDirectory();
  const auto name = activeConfigName(directory);
  if (!name) return std::nullopt;
  const auto userText = fileText(directory / "configurations" / ("config_" + *name));
  if (!userText) return std::nullopt;
  auto user = parsedIni(*userText);
  if (!user) return std::nullopt;
  Sections installed;
  std::error_code error;
  const fs::path& installationFile = installation.properties;
  // A missing installation properties file leaves only the configuration's properties. An error
  // while checking for it gives none.
  if (fs::exists(installationFile, error)) {
    const auto installationText = fileText(installationFile);
    if (!installationText) return std::nullopt;
    auto parsed = parsedIni(*installationText);
    if (!parsed) return std::nullopt;
    installed = std::move(*parsed);
  } else if (error) {
    return std::nullopt;
  }
  return CliProperties(std::move(*user), std::move(installed));
}

PropertyValue CliProperties::value(const std::string& section, const std::string& name) const {
  // Only called with a value present. Empty gives sure = false, and anything else is sure with
  // that text.
  const auto found = [&](const std::optional<std::string>& value) {
    return value->empty() ? PropertyValue{} : PropertyValue{true, value};
  };
  // A variable set even to an empty text wins over both files, and the empty case comes back
  // unsure.
  if (const auto set = variable("CLOUDSDK_" + upper(section) + "_" + upper(name))) {
    return found(set);
  }
  // The active configuration is searched before the installation, so its setting wins.
  for (const Sections* sections : {&user_, &installation_}) {
    const auto inSection = sections->find(section);
    if (inSection == sections->end()) continue;
    const auto entry = inSection->second.find(name);
    if (entry != inSection->second.end()) return found(entry->second);
  }
  // Set nowhere: sure, and unset.
  return PropertyValue{true, std::nullopt};
}

}  // namespace torvane::native::cli_files
