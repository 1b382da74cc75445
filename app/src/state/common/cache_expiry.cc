#include "app/src/state/common/cache_expiry.h"

#include <memory>

namespace torvane::app::state {

void expireAfter(torvane::state::Ref& ref, std::chrono::seconds lifetime) {
  torvane::state::KeepAliveLink link = ref.keepAlive();
  auto timer = std::make_shared<async::Timer>();
  torvane::state::Ref* computation = &ref;
  // The timer is cancelled when the computation is discarded, so the Ref is alive when it fires.
  *timer = ref.clock().startTimer(
      lifetime,
      [link, computation] {
        link.close();
        computation->invalidateSelf();
      },
      false);
  ref.onDispose([timer] { timer->reset(); });
}

}  // namespace torvane::app::state
