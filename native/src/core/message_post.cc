/*
 * Builds each outgoing message in a growable wire buffer, copies it into one length-prefixed block
 * and hands that block to the post function the host stored. postMessage reads the two
 * process-wide atomics that storePostFunction and stopPosting set.
 */
#include "native/src/core/message_post.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace torvane::native::core {
namespace {

std::atomic<PostFunction> storedPost{nullptr};
std::atomic<bool> postingStopped{false};

// The message object every host receives: one malloc block, released by the host with free().
struct NcMessage {
  int32_t length;
  uint8_t bytes[];
};

// Grow function of the writer: a failed realloc becomes bad_alloc, which postMessage passes on to
// its caller after freeing the writer's buffer.
uint8_t* reallocBuffer(uint8_t* buffer, int32_t, int32_t newCapacity) {
  auto* grown = static_cast<uint8_t*>(std::realloc(buffer, static_cast<size_t>(newCapacity)));
  if (!grown) throw std::bad_alloc();
  return grown;
}

}  // namespace

void storePostFunction(PostFunction post) {
  storedPost.store(post);
  // Storing a post function makes posting possible again after an earlier stopPosting.
  postingStopped.store(false);
}

void stopPosting() {
  postingStopped.store(true);
}

bool postMessage(int64_t port, Action action,
                 const std::function<void(wire::WireWriter&)>& encode) {
  constexpr int32_t kInitialCapacity = 64;
  auto* start = static_cast<uint8_t*>(std::malloc(kInitialCapacity));
  if (!start) return false;
  wire::WireWriter writer(start, kInitialCapacity, reallocBuffer);
  try {
    writer.writeU8(static_cast<uint8_t>(action));
    encode(writer);
  } catch (...) {
    std::free(writer.release());
    throw;
  }
  const int32_t length = writer.length();
  uint8_t* payload = writer.release();
  auto* message =
      static_cast<NcMessage*>(std::malloc(sizeof(NcMessage) + static_cast<size_t>(length)));
  if (!message) {
    std::free(payload);
    return false;
  }
  message->length = length;
  std::memcpy(message->bytes, payload, static_cast<size_t>(length));
  std::free(payload);

  PostFunction post = storedPost.load();
  // The host owns the message only when post returns true; in every other case it is freed here.
  if (!post || postingStopped.load() || !post(port, message)) {
    std::free(message);
    return false;
  }
  return true;
}

}  // namespace torvane::native::core
