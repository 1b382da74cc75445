// Re-renders a screen on a later turn of the main loop, once however often it is asked: a control
// whose handler changed the state the screen shows is never replaced inside its own handler, and
// nothing runs once the screen is gone.
#pragma once

#include <functional>

#include "platform/ui/alive_token.h"

namespace torvane::ui {

class DeferredRender {
 public:
  explicit DeferredRender(std::function<void()> render);

  void request();

 private:
  std::function<void()> render_;
  bool pending_ = false;
  AliveFlag alive_;
};

}  // namespace torvane::ui
