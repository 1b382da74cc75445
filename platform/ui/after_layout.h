// Work that follows a layout pass: scrolling to what was just laid out, the scrollbars' new range,
// a cut text's Details. It runs once the pass is over and before the next frame; at the default
// idle priority, frames that each take longer than the refresh interval (a loaded machine, a
// spinner) would hold it back for as long as they keep coming.
#pragma once

#include <sigc++/sigc++.h>

namespace torvane::ui {

// Runs `work` once, after the current layout pass; disconnect the result to drop it.
sigc::connection afterLayout(const sigc::slot<void()>& work);

}  // namespace torvane::ui
