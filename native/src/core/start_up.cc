#include "native/src/core/start_up.h"

#include "native/src/core/worker_pool.h"
#include "native/src/sftp/unfinished_downloads.h"

namespace torvane::native {

void beginStartUpWork() {
  WorkerPool::shared().submit([] { removeUnfinishedDownloadsOfEndedRuns(); });
}

}  // namespace torvane::native
