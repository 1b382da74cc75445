/*
 * Implements the engine view, a GtkOverlay that loads the application library once realized and
 * gives it a TorvaneHost table whose functions call back into the view. The application attaches
 * its root widget through host_attach_root. That schedules prepare_first_frame, which either waits
 * for the next draw or lays out a hidden view itself, before emit_first_frame signals
 * "first-frame". Failures before a root exists go through fail_startup and "startup-failed".
 * Shutdown hooks run on GApplication shutdown and again on dispose; because each run empties the
 * list, the second run only covers hooks added since.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app_loader.h"
#include "shutdown_hooks.h"
#include "torvane/engine/app_abi.h"
#include "torvane/engine/callback_guard.h"
#include "torvane/engine/engine.h"

using torvane::engine::guard_callback;

struct _TorvaneView {
  GtkOverlay parent_instance;
  TorvaneProject* project;
  TorvaneMessenger* messenger;
  TorvaneHost host;
  GdkRGBA background;
  // Owned by the container; NULL until the application attaches it.
  GtkWidget* root;
  torvane::engine::ShutdownHooks* shutdown_hooks;
  // Idle source ids that hold an unreferenced pointer to the view; dispose removes them so they
  // never run on a destroyed view.
  guint start_source;
  // Shared by prepare_first_frame and emit_first_frame, so at most one first-frame idle is pending
  // at a time.
  guint first_frame_source;
  gboolean app_started;
  gboolean first_frame_emitted;
  // The window is shown: the first frame is the next draw with the root in place.
  gboolean first_frame_waits_for_draw;
  gboolean startup_failed;
  gboolean focus_requested;
};

namespace {

void registry_iface_init(TorvanePluginRegistryInterface* iface);

}  // namespace

G_DEFINE_TYPE_WITH_CODE(TorvaneView, torvane_view, GTK_TYPE_OVERLAY,
                        G_IMPLEMENT_INTERFACE(TORVANE_TYPE_PLUGIN_REGISTRY, registry_iface_init))

namespace {

enum { SIGNAL_FIRST_FRAME, SIGNAL_STARTUP_FAILED, SIGNAL_COUNT };
guint view_signals[SIGNAL_COUNT];

// The host table hands back an untyped pointer; any value that is not a view yields NULL.
TorvaneView* host_view(void* view) {
  return TORVANE_IS_VIEW(view) ? TORVANE_VIEW(view) : nullptr;
}

void run_shutdown_hooks(TorvaneView* self) {
  if (self->shutdown_hooks != nullptr) self->shutdown_hooks->run();
}

void fail_startup(TorvaneView* self, const char* reason) {
  // Once a root is attached, start-up counts as done and failures are only logged.
  if (self->root != nullptr) {
    g_warning("The application reported a failure after start-up: %s", reason);
    return;
  }
  // Only the first failure emits the signal. If a handler returns TRUE, the view stays without a
  // root and later reports are ignored.
  if (self->startup_failed) return;
  self->startup_failed = TRUE;
  gboolean handled = FALSE;
  g_signal_emit(self, view_signals[SIGNAL_STARTUP_FAILED], 0, reason, &handled);
}

// Default handler of "startup-failed": a window that never gets content must not stay behind
// as an invisible process.
gboolean end_process_after_failed_startup(TorvaneView* self, const gchar* message) {
  // Never returns. _exit skips atexit handlers and stdio flushing, so the hooks run and the
  // streams are flushed by hand first.
  std::fprintf(stderr, "Start-up failed: %s\n", message);
  g_warning("Application start-up failed: %s", message);
  run_shutdown_hooks(self);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(1);
}

gboolean emit_first_frame(gpointer data) {
  auto* self = TORVANE_VIEW(data);
  self->first_frame_source = 0;
  // The root may have been removed since this was scheduled, in which case no signal is emitted.
  if (self->first_frame_emitted || self->root == nullptr) return G_SOURCE_REMOVE;
  self->first_frame_emitted = TRUE;
  g_signal_emit(self, view_signals[SIGNAL_FIRST_FRAME], 0);
  return G_SOURCE_REMOVE;
}

void schedule_first_frame_emission(TorvaneView* self) {
  if (self->first_frame_source == 0) {
    // Lower priority than GDK_PRIORITY_REDRAW, so GTK's pending layout and drawing for this turn
    // run first.
    self->first_frame_source =
        g_idle_add_full(GDK_PRIORITY_REDRAW + 1, emit_first_frame, self, nullptr);
  }
}

// Runs after GTK's own layout pass for the newly attached root.
gboolean prepare_first_frame(gpointer data) {
  auto* self = TORVANE_VIEW(data);
  self->first_frame_source = 0;
  if (self->first_frame_emitted || self->root == nullptr) return G_SOURCE_REMOVE;
  guard_callback("TorvaneView first frame", [self] {
    // A mapped view is drawn by GTK, and torvane_view_draw schedules the emission after that draw.
    if (gtk_widget_get_mapped(GTK_WIDGET(self))) {
      self->first_frame_waits_for_draw = TRUE;
      gtk_widget_queue_draw(GTK_WIDGET(self));
      return;
    }
    // A hidden window is neither allocated nor drawn by GTK: lay the root out here so that
    // showing the window presents finished content.
    GtkRequisition natural;
    gtk_widget_get_preferred_size(GTK_WIDGET(self), nullptr, &natural);
    // Forces a non-empty allocation: a natural size of 0x0 becomes a 1x1 allocation at the origin.
    GtkAllocation allocation = {0, 0, MAX(natural.width, 1), MAX(natural.height, 1)};
    gtk_widget_size_allocate(GTK_WIDGET(self), &allocation);
    schedule_first_frame_emission(self);
  });
  return G_SOURCE_REMOVE;
}

void host_attach_root(void* view, GtkWidget* root) {
  guard_callback("TorvaneHost.attach_root", [view, root] {
    TorvaneView* self = host_view(view);
    g_return_if_fail(self != nullptr);
    g_return_if_fail(GTK_IS_WIDGET(root));
    // Attaching the current root again does nothing.
    if (self->root == root) return;
    // Removal goes through torvane_view_remove, which clears `root` before the new widget is
    // stored.
    if (self->root != nullptr) gtk_container_remove(GTK_CONTAINER(self), self->root);
    self->root = root;
    gtk_container_add(GTK_CONTAINER(self), root);
    gtk_widget_show(root);
    // A focus request made before the root existed is honoured now if the view is mapped;
    // otherwise torvane_view_map takes it over.
    if (self->focus_requested && gtk_widget_get_mapped(GTK_WIDGET(self))) {
      self->focus_requested = FALSE;
      gtk_widget_child_focus(root, GTK_DIR_TAB_FORWARD);
    }
    // Only the first attached root triggers first-frame preparation; a replacement attached after
    // the emission schedules nothing.
    if (!self->first_frame_emitted && self->first_frame_source == 0) {
      self->first_frame_source =
          g_idle_add_full(GDK_PRIORITY_REDRAW + 1, prepare_first_frame, self, nullptr);
    }
  });
}

GtkWindow* host_toplevel(void* view) {
  TorvaneView* self = host_view(view);
  if (self == nullptr) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  // NULL while the view is not inside a GtkWindow.
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

const char* host_assets_path(void* view) {
  TorvaneView* self = host_view(view);
  return self != nullptr ? torvane_project_get_assets_path(self->project) : nullptr;
}

const char* host_locale_path(void* view) {
  TorvaneView* self = host_view(view);
  return self != nullptr ? torvane_project_get_locale_path(self->project) : nullptr;
}

TorvaneMessenger* host_messenger(void* view) {
  TorvaneView* self = host_view(view);
  return self != nullptr ? self->messenger : nullptr;
}

void host_add_shutdown_hook(void* view, void (*hook)(void*), void* data) {
  guard_callback("TorvaneHost.add_shutdown_hook", [view, hook, data] {
    TorvaneView* self = host_view(view);
    g_return_if_fail(self != nullptr && self->shutdown_hooks != nullptr);
    // ShutdownHooks::add ignores a NULL hook.
    self->shutdown_hooks->add(hook, data);
  });
}

void host_report_startup_failure(void* view, const char* message) {
  guard_callback("TorvaneHost.report_startup_failure", [view, message] {
    TorvaneView* self = host_view(view);
    g_return_if_fail(self != nullptr);
    fail_startup(self, message != nullptr ? message : "unknown failure");
  });
}

void on_application_shutdown(TorvaneView* self) {
  // Hooks run here are removed from the list, so dispose later runs only hooks added after this
  // point.
  guard_callback("TorvaneView application shutdown", [self] { run_shutdown_hooks(self); });
}

gboolean start_app(gpointer data) {
  auto* self = TORVANE_VIEW(data);
  self->start_source = 0;
  guard_callback("TorvaneView start-up", [self] {
    GApplication* application = g_application_get_default();
    if (application != nullptr) {
      // g_signal_connect_object disconnects this handler when the view is finalized.
      g_signal_connect_object(application, "shutdown", G_CALLBACK(on_application_shutdown), self,
                              G_CONNECT_SWAPPED);
    }
    auto loaded =
        torvane::engine::load_app_library(torvane_project_get_app_library_path(self->project));
    // A load error skips running the application; otherwise run_app's reason, empty on success,
    // decides whether start-up failed.
    std::string failure = loaded.error;
    if (failure.empty()) {
      failure = torvane::engine::run_app(loaded.entry_points, &self->host,
                                         torvane_project_get_entrypoint_arguments(self->project));
    }
    if (!failure.empty()) fail_startup(self, failure.c_str());
  });
  return G_SOURCE_REMOVE;
}

TorvanePluginRegistrar* get_registrar_for_plugin(TorvanePluginRegistry* registry,
                                                 const gchar* name) {
  auto* self = TORVANE_VIEW(registry);
  // An empty or NULL name, or a view being destroyed, yields no registrar.
  if (name == nullptr || name[0] == '\0' || gtk_widget_in_destruction(GTK_WIDGET(self))) {
    return nullptr;
  }
  return torvane_plugin_registrar_new(name, self->messenger, GTK_WIDGET(self));
}

void registry_iface_init(TorvanePluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = get_registrar_for_plugin;
}

void torvane_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(torvane_view_parent_class)->realize(widget);
  auto* self = TORVANE_VIEW(widget);
  // Start in a later turn, once whoever realized the view has registered its plug-ins.
  if (!self->app_started) {
    self->app_started = TRUE;
    self->start_source = g_idle_add(start_app, self);
  }
}

void torvane_view_map(GtkWidget* widget) {
  GTK_WIDGET_CLASS(torvane_view_parent_class)->map(widget);
  auto* self = TORVANE_VIEW(widget);
  if (self->focus_requested && self->root != nullptr) {
    self->focus_requested = FALSE;
    gtk_widget_child_focus(self->root, GTK_DIR_TAB_FORWARD);
  }
}

gboolean torvane_view_draw(GtkWidget* widget, cairo_t* cr) {
  auto* self = TORVANE_VIEW(widget);
  // Paints the background colour beneath the children, which the parent class draws next.
  gdk_cairo_set_source_rgba(cr, &self->background);
  cairo_paint(cr);
  const gboolean stop = GTK_WIDGET_CLASS(torvane_view_parent_class)->draw(widget, cr);
  // Consumes the wait set by prepare_first_frame, so only the first draw with the root in place
  // schedules the emission.
  if (self->first_frame_waits_for_draw && self->root != nullptr) {
    self->first_frame_waits_for_draw = FALSE;
    schedule_first_frame_emission(self);
  }
  return stop;
}

// The view itself takes no focus: it hands it to the application's content.
void torvane_view_grab_focus(GtkWidget* widget) {
  auto* self = TORVANE_VIEW(widget);
  if (self->root != nullptr && gtk_widget_get_mapped(widget)) {
    gtk_widget_child_focus(self->root, GTK_DIR_TAB_FORWARD);
  } else {
    // The request is kept until torvane_view_map or host_attach_root can pass focus to a mapped
    // root.
    self->focus_requested = TRUE;
  }
}

void torvane_view_dispose(GObject* object) {
  auto* self = TORVANE_VIEW(object);
  g_clear_handle_id(&self->start_source, g_source_remove);
  g_clear_handle_id(&self->first_frame_source, g_source_remove);
  // Runs before handlers are cleared, so hooks can still use the messenger's handlers.
  run_shutdown_hooks(self);
  // Clearing releases the plug-ins' handler user data while the view still exists.
  if (self->messenger != nullptr) torvane_messenger_clear_handlers(self->messenger);
  // The parent's dispose destroys the children; clearing `root` first keeps the getter from
  // returning a widget that is going away.
  self->root = nullptr;
  G_OBJECT_CLASS(torvane_view_parent_class)->dispose(object);
}

void torvane_view_finalize(GObject* object) {
  auto* self = TORVANE_VIEW(object);
  g_clear_object(&self->messenger);
  g_clear_object(&self->project);
  delete self->shutdown_hooks;
  G_OBJECT_CLASS(torvane_view_parent_class)->finalize(object);
}

void torvane_view_remove(GtkContainer* container, GtkWidget* child) {
  auto* self = TORVANE_VIEW(container);
  // Keeps `root` in sync when the root is removed by any path, including host_attach_root
  // replacing it.
  if (child == self->root) self->root = nullptr;
  GTK_CONTAINER_CLASS(torvane_view_parent_class)->remove(container, child);
}

}  // namespace

static void torvane_view_class_init(TorvaneViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = torvane_view_dispose;
  G_OBJECT_CLASS(klass)->finalize = torvane_view_finalize;
  GTK_WIDGET_CLASS(klass)->realize = torvane_view_realize;
  GTK_WIDGET_CLASS(klass)->map = torvane_view_map;
  GTK_WIDGET_CLASS(klass)->draw = torvane_view_draw;
  GTK_WIDGET_CLASS(klass)->grab_focus = torvane_view_grab_focus;
  GTK_CONTAINER_CLASS(klass)->remove = torvane_view_remove;

  view_signals[SIGNAL_FIRST_FRAME] =
      g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
  // With the true-handled accumulator, the first handler that returns TRUE stops the emission, so
  // this RUN_LAST class handler, which ends the process, is never reached.
  view_signals[SIGNAL_STARTUP_FAILED] = g_signal_new_class_handler(
      "startup-failed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_CALLBACK(end_process_after_failed_startup), g_signal_accumulator_true_handled, nullptr,
      nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_STRING);
}

static void torvane_view_init(TorvaneView* self) {
  self->messenger = torvane_messenger_new();
  self->shutdown_hooks = new torvane::engine::ShutdownHooks();
  self->background = GdkRGBA{0.0, 0.0, 0.0, 1.0};
  // The view itself is the host's data pointer that every host_* function receives and checks
  // through host_view.
  self->host = TorvaneHost{
      TORVANE_HOST_ABI_VERSION, self,           host_attach_root,       host_toplevel,
      host_assets_path,         host_messenger, host_add_shutdown_hook, host_report_startup_failure,
      host_locale_path};
}

TorvaneView* torvane_view_new(TorvaneProject* project) {
  g_return_val_if_fail(TORVANE_IS_PROJECT(project), nullptr);
  auto* self = TORVANE_VIEW(g_object_new(TORVANE_TYPE_VIEW, nullptr));
  // The project is referenced here and released in finalize; views made with g_object_new directly
  // have no project.
  self->project = TORVANE_PROJECT(g_object_ref(project));
  return self;
}

void torvane_view_set_background_color(TorvaneView* view, const GdkRGBA* color) {
  g_return_if_fail(TORVANE_IS_VIEW(view));
  g_return_if_fail(color != nullptr);
  view->background = *color;
  // Queues a redraw so the new colour appears on the next draw.
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

TorvaneMessenger* torvane_view_get_messenger(TorvaneView* view) {
  g_return_val_if_fail(TORVANE_IS_VIEW(view), nullptr);
  return view->messenger;
}

GtkWidget* torvane_view_get_root(TorvaneView* view) {
  g_return_val_if_fail(TORVANE_IS_VIEW(view), nullptr);
  return view->root;
}
