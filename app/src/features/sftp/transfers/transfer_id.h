// The ids of progress-reporting transfers: the native core cancels a running transfer by its id.
#pragma once

#include <cstdint>

namespace torvane::app::features::sftp {

// Takes the next id of the process: the counter's value, which starts at 0 when the process
// does, after which the counter holds that value plus 1. Every queue item, the browser's own
// one-file download and upload, and each file of a folder upload take one.
uint32_t nextTransferId();

}  // namespace torvane::app::features::sftp
