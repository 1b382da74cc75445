// The names the snapshot manager offers before the user types one.
#pragma once

#include <string>
#include <string_view>

#include "app/src/services/date_time_fields.h"

namespace torvane::app::features::snapshot_manager_dialog {

// Of a cloud name only the characters a resource name may hold are taken (lower-case letters,
// digits and hyphens), at most 30 of them.

// The instance name's, "-", the date as year, month and day, "-",
// and the time as hour, minute and second: "web-1-20260102-030405".
std::string defaultSnapshotName(std::string_view instanceName,
                                const services::DateTimeFields& localTime);

// The source disk's, "-restore-", then the date and time as in
// a snapshot name: "web-1-restore-20260102-030405".
std::string defaultRestoreDiskName(std::string_view sourceDisk,
                                   const services::DateTimeFields& localTime);

}  // namespace torvane::app::features::snapshot_manager_dialog
