// The CLI's properties as its files and variables set them, read without running it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "native/src/cli_files/cli_installation.h"

namespace torvane::native::cli_files {

// The CLI's configuration directory: CLOUDSDK_CONFIG, else ~/.config/gcloud.
std::filesystem::path cliConfigDirectory();

// What one property is, or that the files leave it unsure.
struct PropertyValue {
  bool sure = false;
  std::optional<std::string> value;  // none: unset (only when sure)
};

// The properties of the active configuration (CLOUDSDK_ACTIVE_CONFIG_NAME, else the name in
// active_config) over the installation's own; a CLOUDSDK_<SECTION>_<NAME> variable over both,
// as the CLI takes them.
class CliProperties {
 public:
  // None when the files cannot be read as the CLI reads them: no active configuration named,
  // its file missing, a line the reader here does not take exactly as the CLI does.
  static std::optional<CliProperties> read(const CliInstallation& installation);

  // SECTION/NAME, e.g. ("core", "account"). An empty value is not sure: the CLI's reading of it
  // depends on the property.
  PropertyValue value(const std::string& section, const std::string& name) const;

 private:
  using Sections = std::map<std::string, std::map<std::string, std::string>>;
  CliProperties(Sections user, Sections installation)
      : user_(std::move(user)), installation_(std::move(installation)) {}

  Sections user_;
  Sections installation_;
};

}  // namespace torvane::native::cli_files
