#include "app/src/features/sftp/transfers/transfer_id.h"

namespace torvane::app::features::sftp {

uint32_t nextTransferId() {
  // The UI thread alone takes ids.
  static uint32_t counter = 0;
  return counter++;
}

}  // namespace torvane::app::features::sftp
