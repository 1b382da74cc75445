/*
 * Each reply method marks the call as answered and posts one message with its action to the call's
 * port.
 */
#include "native/src/core/reply.h"

#include "native/src/core/message_post.h"

namespace torvane::native::core {

void Reply::success(const std::function<void(wire::WireWriter&)>& encode) {
  // Set before posting, so a post the host refuses still counts as the reply.
  sent_ = true;
  postMessage(port_, Action::success, encode);
}

void Reply::error(const std::function<void(wire::WireWriter&)>& encode) {
  sent_ = true;
  postMessage(port_, Action::error, encode);
}

void Reply::fault(const std::string& text) {
  sent_ = true;
  postMessage(port_, Action::fault, [&](wire::WireWriter& w) { w.writeString(text); });
}

}  // namespace torvane::native::core
