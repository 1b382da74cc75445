/*
 * Finds the installation behind "gcloud" on PATH by following links to the real program and
 * checking the tree around it. It reads the dotted VERSION and finds the folder whose properties
 * file the CLI reads. Any step that does not match that layout gives none.
 */
#include "native/src/cli_files/cli_installation.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include "native/src/process/process_runner.h"
#include "native/src/text/trimmed.h"

namespace torvane::native::cli_files {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> versionIn(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  std::string version = text::trimmed(text.str());
  static const std::regex dotted(R"([0-9]+(\.[0-9]+)*)");
  // The whole trimmed text must match. "528.0.0" passes, while an empty file or a suffix such as
  // "-beta" fails.
  if (!std::regex_match(version, dotted)) return std::nullopt;
  return version;
}

}  // namespace

std::optional<CliInstallation> installedCli() {
  const auto found = process::findOnPath("gcloud");
  if (!found) return std::nullopt;
  std::error_code error;
  const fs::path program = fs::canonical(*found, error);
  // canonical follows links, so a link on PATH to ROOT/bin/gcloud is accepted. A wrapper script
  // that lives outside a bin folder named for gcloud is not.
  if (error || program.filename() != "gcloud" || program.parent_path().filename() != "bin") {
    return std::nullopt;
  }
  const fs::path root = program.parent_path().parent_path();
  if (!fs::is_directory(root / ".install", error) ||
      !fs::is_regular_file(root / "lib" / "gcloud.py", error) ||
      !fs::is_directory(root / "lib" / "googlecloudsdk", error)) {
    return std::nullopt;
  }
  auto version = versionIn(root / "VERSION");
  if (!version) return std::nullopt;
  fs::path code = fs::canonical(root / "lib" / "googlecloudsdk", error);
  if (error) return std::nullopt;
  // Walks up from the real code folder. With lib/ not linked, ROOT/lib/googlecloudsdk, then
  // ROOT/lib, then ROOT, which was already checked to hold .install. Reaching the filesystem root
  // without .install gives none.
  for (; !fs::is_directory(code / ".install", error); code = code.parent_path()) {
    if (code == code.root_path()) return std::nullopt;
  }
  return CliInstallation{root, std::move(*version), code / "properties"};
}

}  // namespace torvane::native::cli_files
