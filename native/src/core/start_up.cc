/*
 * Queues the removal of earlier runs' unfinished downloads on the shared worker pool.
 */
#include "native/src/core/start_up.h"

#include "native/src/core/worker_pool.h"
#include "native/src/sftp/unfinished_downloads.h"

namespace torvane::native::core {

void beginStartUpWork() {
  WorkerPool::shared().submit([] { sftp::removeUnfinishedDownloadsOfEndedRuns(); });
}

}  // namespace torvane::native::core
