// The local part files of a run's downloads, noted where a later run finds them: a run that is
// killed cannot remove its own, and nothing else tells which folders they are in. Each run notes
// its own in a list named by its run tag; only the lists of runs that have ended are acted on.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::native::sftp {

// Notes `path`, a part file this run has just created. Never throws: a note that cannot be
// written is logged, and the download goes on.
void noteUnfinishedDownload(const std::string& path);

// Removes the part files that runs which have ended noted, where they are still there as those
// runs left them (a regular file of this user with a part file's name), then their lists.
// Returns how many files it removed. Never throws.
uint32_t removeUnfinishedDownloadsOfEndedRuns();

}  // namespace torvane::native::sftp
