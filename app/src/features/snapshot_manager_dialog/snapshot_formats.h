// How a snapshot card shows a snapshot's time, stored amount and status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane::app::features::snapshot_manager_dialog {

// "2024-03-05  15:08" (two spaces) from the time stamp's own fields, "—" for an empty text; a text
// that does not parse is shown as its first 19 characters.
std::string formatSnapshotTime(std::string_view timestamp);

// "1.50 GB", "1.00 MB" or "1048575 B", in multiples of 1024.
std::string formatStoredBytes(std::uint64_t bytes);

// The style class of a status's text and chip: the outcome tones for "READY" (success),
// "CREATING" (warning) and "FAILED" (error), grey for any other text, compared exactly.
std::string snapshotStatusClass(std::string_view status);

}  // namespace torvane::app::features::snapshot_manager_dialog
