// The title bar's auto-refresh button: shows whether auto-refresh is on and switches it.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/auto_refresh.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::dashboard {

// Named "action-auto-refresh"; style class "auto-refresh-on" while enabled.
class AutoRefreshToggle : public Gtk::Button {
 public:
  explicit AutoRefreshToggle(ScreenContext context);

 private:
  void render(const state::AutoRefreshState& autoRefresh);
  void onPressed();

  ScreenContext context_;
  Gtk::Image icon_;
  // The state the button was drawn with, which the press announces the end of.
  bool drawnEnabled_ = false;
  torvane::state::Subscription autoRefreshSubscription_;
};

}  // namespace torvane::app::features::dashboard
