// The dashboard's working area: the resource tree beside the workspace, parted by a divider the
// user drags (or moves with F8 and the arrow keys) to widen the tree; the width is kept.
#pragma once

#include <gtkmm/paned.h>

#include "app/src/features/screen_context.h"
#include "platform/async/clock.h"

namespace torvane::app {

class WorkingArea : public Gtk::Paned {
 public:
  // The tree is never narrower than this, which is also its width until the user moves the
  // divider.
  static constexpr int kTreeWidth = 300;

  explicit WorkingArea(ScreenContext context);

 private:
  void keepWidth();

  ScreenContext context_;
  async::Timer save_;
};

}  // namespace torvane::app
