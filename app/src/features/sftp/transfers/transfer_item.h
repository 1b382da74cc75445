// The values of a transfer queue: one item per file, in the order they were enqueued.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::app::features::sftp {

enum class TransferDirection { upload, download };
enum class TransferStatus { queued, active, done, failed, cancelled };

// "TransferDirection.upload", "TransferStatus.queued"…
std::string printed(TransferDirection direction);
std::string printed(TransferStatus status);

struct TransferItem {
  // The transfer id the native core gets with the transfer and its cancellation.
  uint32_t id = 0;
  // The source of an upload, the target of a download.
  std::string localPath;
  // The target of an upload, the source of a download.
  std::string remotePath;
  TransferDirection direction = TransferDirection::upload;
  // The source file's size in bytes, known when the item was built.
  int64_t size = 0;
  TransferStatus status = TransferStatus::queued;
  int64_t transferred = 0;
  // The printed failure of the last failed run; once set it stays.
  std::optional<std::string> error;

  // The path the transfer writes: the local one of a download, the remote one of an upload.
  const std::string& target() const {
    return direction == TransferDirection::download ? localPath : remotePath;
  }
  // Queued or active: its run may still write its target.
  bool unfinished() const {
    return status == TransferStatus::queued || status == TransferStatus::active;
  }

  // What is not given (or given as none) stays as it was.
  TransferItem copyWith(std::optional<TransferStatus> status = std::nullopt,
                        std::optional<int64_t> transferred = std::nullopt,
                        std::optional<std::string> error = std::nullopt) const;

  bool operator==(const TransferItem&) const = default;
};

struct TransferQueueState {
  std::vector<TransferItem> items;

  TransferQueueState copyWith(std::vector<TransferItem> items) const;
  bool operator==(const TransferQueueState&) const = default;
};

}  // namespace torvane::app::features::sftp
