// The look of the file-transfer screens: their style classes, put on the widget's screen once.
//   "sftp-header" (a tinted strip), "sftp-path" and "sftp-hint" (small, secondary),
//   "sftp-error-banner" with "sftp-error-text" (red), "sftp-status-row",
//   "sftp-drop-area" (a 3-px frame) with "desktop-hover" (blue, tinted),
//   "sftp-drop-overlay" and "sftp-drop-overlay-text", "sftp-empty-text", "sftp-drop-target" (a
//   2-px frame in the primary colour), "sftp-drawer" with "sftp-drawer-title",
//   "transfer-done", "transfer-failed", "transfer-cancelled" (green, red, orange text that keeps
//   its contrast in both themes), "sftp-preview-text" (monospace on a light box),
//   "sftp-preview-error" (red), "sftp-divider", "sftp-split" (a 2-px
//   line on the right).
#pragma once

#include <gtkmm/widget.h>

namespace torvane::app {

void ensureSftpStyle(Gtk::Widget& widget);

// Adds a style class; returns the widget for chaining.
template <class W>
W& styled(W& widget, const char* styleClass) {
  widget.get_style_context()->add_class(styleClass);
  return widget;
}

}  // namespace torvane::app
