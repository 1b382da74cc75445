// The framed block a remote file failure leaves in the debug log (English only).
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/remote_files.h"

namespace torvane::app::features::sftp {

struct SftpErrorBlock {
  std::string title;
  std::string operation;
  // The operation's own lines, such as "Remote Path: /x".
  std::vector<std::string> lines;
  // How many "═" close the block.
  int closingWidth = 0;
};

// "═══ SFTP ERROR: " + title + " ═══", the operation, the endpoint, the block's own lines, the
// failure's type and printed form, then the closing line.
void logSftpError(const SftpErrorBlock& block, const SftpEndpoint& endpoint,
                  const std::exception_ptr& failure);

// The shorter block of a failed preview download.
void logPreviewError(const std::string& fileName, const std::exception_ptr& failure);

}  // namespace torvane::app::features::sftp
