#include "platform/ui/deferred_render.h"

#include <utility>

#include "platform/async/microtask.h"

namespace torvane::ui {

DeferredRender::DeferredRender(std::function<void()> render) : render_(std::move(render)) {}

void DeferredRender::request() {
  // Further requests before the microtask runs fold into the one already posted.
  if (pending_) return;
  pending_ = true;
  async::postMicrotask([this, alive = alive_.token()] {
    // Once the owner is destroyed, its AliveFlag clears the token, so `this` is never touched.
    if (!isAlive(alive)) return;
    pending_ = false;
    render_();
  });
}

}  // namespace torvane::ui
