/*
 * Provides the one process-wide TransferCancellation, created on first use and never destroyed.
 */
#include "native/src/sftp/transfer_cancellation.h"

namespace torvane::native::sftp {

TransferCancellation& TransferCancellation::shared() {
  static auto* cancellation = new TransferCancellation();
  return *cancellation;
}

}  // namespace torvane::native::sftp
