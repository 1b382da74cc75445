// Control of the window that holds the engine view.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "torvane/engine/messenger.h"

namespace torvane::plugins::window_manager {

// Controls the window of one view and reports its events; see window_manager_plugin.h.
class WindowManager {
 public:
  WindowManager(TorvaneMessenger* messenger, GtkWidget* view);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  void handle(const char* method, GVariant* args, TorvaneMethodCall* call);

 private:
  // The view's window, watched from the first time it is found; NULL when there is none.
  GtkWindow* window();
  void watch(GtkWindow* window);
  void stop_watching();
  void report(const char* event_name);
  void request_close_from_application();

  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_active_changed(GObject* window, GParamSpec* spec, gpointer self);
  static gboolean on_window_state_event(GtkWidget* widget, GdkEventWindowState* event,
                                        gpointer self);
  static gboolean on_configure_event(GtkWidget* widget, GdkEventConfigure* event, gpointer self);

  TorvaneMessenger* messenger_;
  GtkWidget* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  std::vector<gulong> window_handlers_;
  bool prevent_close_ = false;
  int width_ = -1;
  int height_ = -1;
};

// Serves "torvane/window_manager" on `messenger` for `view`, until the handler is removed.
void serve_window_manager(TorvaneMessenger* messenger, GtkWidget* view);

}  // namespace torvane::plugins::window_manager
