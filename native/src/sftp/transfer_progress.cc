#include "native/src/sftp/transfer_progress.h"

#include <algorithm>

namespace torvane::native::sftp {
namespace {

// About a hundred items for a big file, and no flood of them for small steps.
constexpr uint64_t kMinimumStep = 256 * 1024;
constexpr uint64_t kItemsPerTransfer = 100;

}  // namespace

TransferProgress::TransferProgress(core::ProgressSink<SftpProgress>* sink, uint64_t total)
    : sink_(sink), total_(total), step_(std::max(kMinimumStep, total / kItemsPerTransfer)) {}

void TransferProgress::begin() {
  std::lock_guard lock(mutex_);
  post();
}

void TransferProgress::add(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  transferred_ += bytes;
  // A file that grows while it is copied: its end is not known before the copy has reached it.
  total_ = std::max(total_, transferred_);
  if (transferred_ - lastPosted_ >= step_ || transferred_ == total_) post();
}

void TransferProgress::finish() {
  std::lock_guard lock(mutex_);
  if (!anyPosted_ || lastPosted_ != transferred_) post();
}

uint64_t TransferProgress::transferred() const {
  std::lock_guard lock(mutex_);
  return transferred_;
}

void TransferProgress::post() {
  lastPosted_ = transferred_;
  anyPosted_ = true;
  if (sink_) sink_->add(SftpProgress{transferred_, total_});
}

}  // namespace torvane::native::sftp
