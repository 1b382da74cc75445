// The CLI's set-up as one text: what it takes its configuration from.
#pragma once

#include <string>

namespace torvane::native::cli_files {

// gcloud::cliSetup() (PATH, HOME, the CLOUDSDK_ variables) and the state (inode, size, change
// time) of the files that say which configuration is active and what each one sets. While it
// stays the same, so do the CLI's answers that depend only on its configuration.
std::string cliSetupState();

}  // namespace torvane::native::cli_files
