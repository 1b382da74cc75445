/*
 * Runs work once from a high-priority idle handler; the returned connection can cancel it before
 * it runs.
 */
#include "platform/ui/after_layout.h"

#include <glibmm/main.h>

namespace torvane::ui {

sigc::connection afterLayout(const sigc::slot<void()>& work) {
  return Glib::signal_idle().connect(
      [work] {
        work();
        // Returning false removes the idle handler, so work runs only once.
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

}  // namespace torvane::ui
