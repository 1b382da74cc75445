/*
 * Serves the window-manager channel for one engine view, and reports that view's window events.
 * Each WindowManager finds the view's top-level window lazily and connects four signals on it;
 * those signals become "onWindowEvent" calls on the events channel. Method calls arrive through
 * handle. It answers the prevent-close pair from its own flag and passes the window methods to the
 * toolkit once a window exists. While prevent_close_ is set, a delete-event is held back and a
 * "close" event is sent instead. The messenger owns each instance through free_window_manager,
 * whose delete runs the destructor that disconnects the signals.
 */
#include "window_manager.h"

#include <string>

#include "method_args.h"
#include "torvane/engine/callback_guard.h"
#include "torvane/plugins/window_manager_plugin.h"
#include "window_state_events.h"

namespace torvane::plugins::window_manager {

namespace {

constexpr char kNoWindow[] = "no_window";

// Builds the `(a{sv})` argument of an event: a vardict holding only "eventName", passed to
// method_args_from.
GVariant* event_args(const char* event_name) {
  g_auto(GVariantBuilder) map = G_VARIANT_BUILDER_INIT(G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&map, "{sv}", "eventName", g_variant_new_string(event_name));
  return method_args_from(&map);
}

// Nobody listens for close requests: closing must still be possible.
void destroy_window_when_unserved(GVariant*, const gchar* error_code, const gchar*, gpointer data) {
  // The heap GWeakRef from request_close_from_application is cleared and freed here on every path.
  // The window is destroyed only if it still exists and the answer's error is not-implemented. Any
  // other answer, success included, leaves the window to the application.
  engine::guard_callback("window manager: close request answer", [error_code, data] {
    auto* window_ref = static_cast<GWeakRef*>(data);
    g_autoptr(GObject) window = static_cast<GObject*>(g_weak_ref_get(window_ref));
    g_weak_ref_clear(window_ref);
    delete window_ref;
    if (window != nullptr && g_strcmp0(error_code, TORVANE_ERROR_NOT_IMPLEMENTED) == 0) {
      g_warning("Nobody serves %s; closing the window", TORVANE_WINDOW_MANAGER_EVENTS_CHANNEL);
      gtk_widget_destroy(GTK_WIDGET(window));
    }
  });
}

}  // namespace

WindowManager::WindowManager(TorvaneMessenger* messenger, GtkWidget* view)
    : messenger_(TORVANE_MESSENGER(g_object_ref(messenger))), view_(view) {
  // The weak pointer resets view_ to NULL if the view is finalized first, so window() and the
  // destructor then skip it.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  // Looks for the window at once, so events flow from the start when the view is already inside
  // one; otherwise each later window method retries the lookup.
  window();
}

WindowManager::~WindowManager() {
  // Disconnecting first stops the signal handlers from reaching a deleted `this`. Removing the
  // weak pointers stops GObject from writing into freed members.
  stop_watching();
  if (view_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  g_object_unref(messenger_);
}

GtkWindow* WindowManager::window() {
  if (window_ == nullptr && view_ != nullptr) {
    // gtk_widget_get_toplevel returns the widget itself when it is in no window, hence the
    // GTK_IS_WINDOW check.
    GtkWidget* toplevel = gtk_widget_get_toplevel(view_);
    if (GTK_IS_WINDOW(toplevel)) watch(GTK_WINDOW(toplevel));
  }
  return window_;
}

void WindowManager::watch(GtkWindow* window) {
  window_ = window;
  // When the window is finalized, the weak pointer resets window_ to NULL, and window() may then
  // look again.
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  window_handlers_ = {
      g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this),
      g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_active_changed), this),
      g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state_event), this),
      g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure_event), this),
  };
}

void WindowManager::stop_watching() {
  if (window_ == nullptr) return;
  for (gulong handler : window_handlers_) g_signal_handler_disconnect(window_, handler);
  window_handlers_.clear();
  g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  window_ = nullptr;
}

void WindowManager::report(const char* event_name) {
  torvane_messenger_invoke(messenger_, TORVANE_WINDOW_MANAGER_EVENTS_CHANNEL, "onWindowEvent",
                           event_args(event_name), nullptr, nullptr);
}

// A weak ref rather than the raw pointer lets the answer callback see whether the window died
// while the application decided. The callback takes ownership of the ref.
void WindowManager::request_close_from_application() {
  auto* window_ref = new GWeakRef;
  g_weak_ref_init(window_ref, window_);
  torvane_messenger_invoke(messenger_, TORVANE_WINDOW_MANAGER_EVENTS_CHANNEL, "onWindowEvent",
                           event_args("close"), destroy_window_when_unserved, window_ref);
}

// Unknown method names are answered not-implemented before the window lookup, so they never get
// "no_window". setPreventClose and isPreventClose work without a window.
void WindowManager::handle(const char* method, GVariant* args, TorvaneMethodCall* call) {
  const std::string name = method;
  if (name == "setPreventClose") {
    const auto prevent = lookup_boolean(args, "isPreventClose");
    if (!prevent) {
      respond_invalid_arguments(call, "setPreventClose needs an \"isPreventClose\" boolean");
      return;
    }
    prevent_close_ = *prevent;
    torvane_method_call_respond_success(call, nullptr);
    return;
  }
  if (name == "isPreventClose") {
    torvane_method_call_respond_success(call, g_variant_new_boolean(prevent_close_));
    return;
  }
  if (name != "ensureInitialized" && name != "destroy" && name != "close" && name != "show" &&
      name != "focus") {
    torvane_method_call_respond_not_implemented(call);
    return;
  }
  GtkWindow* target = window();
  if (target == nullptr) {
    torvane_method_call_respond_error(call, kNoWindow, "The view is not inside a window");
    return;
  }
  // The reply goes out before the window is acted on, so the caller is answered even when
  // "destroy" or "close" ends the window.
  torvane_method_call_respond_success(call, nullptr);
  if (name == "destroy") {
    gtk_widget_destroy(GTK_WIDGET(target));
  } else if (name == "close") {
    // gtk_window_close emits delete-event as the close button does, so prevent-close applies here.
    // "destroy" bypasses it.
    gtk_window_close(target);
  } else if (name == "show") {
    gtk_widget_show(GTK_WIDGET(target));
  } else if (name == "focus") {
    gtk_window_present(target);
  }
}

gboolean WindowManager::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  return engine::guard_callback("window manager: delete-event", FALSE, [data]() -> gboolean {
    auto* self = static_cast<WindowManager*>(data);
    // Returning TRUE stops the default handler from destroying the window, and the application's
    // answer decides instead.
    if (!self->prevent_close_) return FALSE;
    self->request_close_from_application();
    return TRUE;
  });
}

void WindowManager::on_active_changed(GObject* window, GParamSpec*, gpointer data) {
  engine::guard_callback("window manager: is-active", [window, data] {
    auto* self = static_cast<WindowManager*>(data);
    self->report(gtk_window_is_active(GTK_WINDOW(window)) ? "focus" : "blur");
  });
}

gboolean WindowManager::on_window_state_event(GtkWidget*, GdkEventWindowState* event,
                                              gpointer data) {
  engine::guard_callback("window manager: window-state-event", [event, data] {
    auto* self = static_cast<WindowManager*>(data);
    // For example, a window that goes from maximized straight to minimized has both bits in
    // changed_mask, and reports "unmaximize" then "minimize".
    for (const char* name : window_state_events(event->changed_mask, event->new_window_state)) {
      self->report(name);
    }
  });
  // FALSE lets the default handler and other handlers see the event too.
  return FALSE;
}

gboolean WindowManager::on_configure_event(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  engine::guard_callback("window manager: configure-event", [event, data] {
    auto* self = static_cast<WindowManager*>(data);
    // width_ starts at -1, so the first configure-event only records the size. For example, after
    // 1280x720 a move reports nothing, and 1300x720 then reports "resize".
    const bool known = self->width_ >= 0;
    const bool resized = event->width != self->width_ || event->height != self->height_;
    self->width_ = event->width;
    self->height_ = event->height;
    if (known && resized) self->report("resize");
  });
  return FALSE;
}

namespace {

void handle_method(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  static_cast<WindowManager*>(data)->handle(method, args, call);
}

void free_window_manager(gpointer data) {
  delete static_cast<WindowManager*>(data);
}

}  // namespace

// The WindowManager is handed to the messenger together with free_window_manager, which deletes it
// when the messenger drops the handler.
void serve_window_manager(TorvaneMessenger* messenger, GtkWidget* view) {
  torvane_messenger_set_method_handler(messenger, TORVANE_WINDOW_MANAGER_CHANNEL, handle_method,
                                       new WindowManager(messenger, view), free_window_manager);
}

}  // namespace torvane::plugins::window_manager
