#include "tests/native/sftp/progress_recorder.h"

#include <cstdlib>

#include "native/src/core/message_post.h"

namespace torvane::native::testing {
namespace {

constexpr int64_t kPort = 4242;
ProgressRecorder* current = nullptr;

struct Message {
  int32_t length;
  uint8_t bytes[];
};

}  // namespace

ProgressRecorder::ProgressRecorder()
    : sink_(std::make_unique<core::ProgressSink<SftpProgress>>(std::to_string(kPort))) {
  current = this;
  core::storePostFunction(&ProgressRecorder::post);
}

ProgressRecorder::~ProgressRecorder() {
  core::storePostFunction(nullptr);
  current = nullptr;
}

bool ProgressRecorder::post(int64_t port, void* message) {
  auto* posted = static_cast<Message*>(message);
  std::function<void(const SftpProgress&)> callback;
  std::optional<SftpProgress> item;
  if (current && port == kPort && posted->length > 0 && posted->bytes[0] == 0) {
    wire::WireReader reader(posted->bytes + 1, static_cast<size_t>(posted->length - 1));
    item = wire::read<SftpProgress>(reader);
    std::lock_guard lock(current->mutex_);
    current->items_.push_back(*item);
    callback = current->callback_;
  }
  std::free(message);
  if (item && callback) callback(*item);
  return true;
}

std::vector<SftpProgress> ProgressRecorder::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

void ProgressRecorder::onItem(std::function<void(const SftpProgress&)> callback) {
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
}

}  // namespace torvane::native::testing
