// The installed cloud CLI as its own files show it, found without running it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace torvane::native::cli_files {

struct CliInstallation {
  std::filesystem::path root;  // holds bin/gcloud, lib/, .install/ and VERSION
  std::string version;         // what VERSION says, "528.0.0"
  // Where the CLI takes its installation's properties from: the first folder above its code's
  // real place that holds .install/ (root itself, unless lib/ links elsewhere).
  std::filesystem::path properties;
};

// The installation that runs for "gcloud" on PATH: the program found there is, links followed,
// ROOT/bin/gcloud of a whole installation (.install/, lib/gcloud.py, lib/googlecloudsdk/ and a
// VERSION of dotted numbers). None for anything else (a wrapper elsewhere, a partial tree, no
// gcloud), where only running the CLI tells.
std::optional<CliInstallation> installedCli();

}  // namespace torvane::native::cli_files
