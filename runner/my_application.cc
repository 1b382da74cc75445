/*
 * Defines the program's GtkApplication. my_application_new sets the program name and disables the
 * GL probe, and startup restores the environment once the parent's startup has run.
 * local_command_line keeps the arguments, then registers and activates the application itself.
 * activate builds the window around the engine view. The window is first shown when the view emits
 * first-frame.
 */
#include "my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "generated_plugin_registrant.h"
#include "gl_probe.h"
#include "torvane/engine/callback_guard.h"
#include "torvane/engine/engine.h"

using torvane::engine::guard_callback;

struct _MyApplication {
  GtkApplication parent_instance;
  // The program's arguments without its name, handed to the application's entry point.
  char** entrypoint_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {

constexpr char kApplicationId[] = "com.torvane";
constexpr char kWindowTitle[] = "Torvane";

// Shows the view's top-level window, which activate created without showing it.
void first_frame_cb(MyApplication*, TorvaneView* view) {
  guard_callback("first-frame",
                 [view] { gtk_widget_show(gtk_widget_get_toplevel(GTK_WIDGET(view))); });
}

// A header bar everywhere except X11 under a window manager other than GNOME Shell, where the
// manager's own decorations are expected.
gboolean window_uses_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  // Non-X11 screens, such as Wayland, skip this test and get a header bar.
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, "GNOME Shell") != 0) return FALSE;
  }
#else
  (void)window;
#endif
  return TRUE;
}

void my_application_activate(GApplication* application) {
  guard_callback("activate", [application] {
    MyApplication* self = MY_APPLICATION(application);
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

    if (window_uses_header_bar(window)) {
      GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
      gtk_widget_show(GTK_WIDGET(header_bar));
      gtk_header_bar_set_title(header_bar, kWindowTitle);
      gtk_header_bar_set_show_close_button(header_bar, TRUE);
      gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
    } else {
      gtk_window_set_title(window, kWindowTitle);
    }
    gtk_window_set_default_size(window, 1280, 720);

    TorvaneProject* project = torvane_project_new();
    torvane_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

    TorvaneView* view = torvane_view_new(project);
    GdkRGBA background_color;
    gdk_rgba_parse(&background_color, "#000000");
    torvane_view_set_background_color(view, &background_color);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);
    gtk_widget_realize(GTK_WIDGET(view));

    // Runs after the view is added to the window, so the window manager's constructor finds the
    // window at once.
    register_plugins(TORVANE_PLUGIN_REGISTRY(view));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    // Drops the reference returned by torvane_project_new.
    g_object_unref(project);
  });
}

gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                           int* exit_status) {
  *exit_status = 1;
  guard_callback("local_command_line", [application, arguments, exit_status] {
    MyApplication* self = MY_APPLICATION(application);
    // No option is interpreted: everything after the program name belongs to the application.
    gchar** after_program_name = (*arguments)[0] != nullptr ? *arguments + 1 : *arguments;
    self->entrypoint_arguments = g_strdupv(after_program_name);

    g_autoptr(GError) error = nullptr;
    // Registration must come before g_application_activate; on failure the application is never
    // activated.
    if (!g_application_register(application, nullptr, &error)) {
      g_warning("Failed to register: %s", error->message);
      *exit_status = 1;
      return;
    }
    g_application_activate(application);
    *exit_status = 0;
  });
  // TRUE tells GApplication the command line is handled here, so it does no processing of its own.
  return TRUE;
}

void my_application_startup(GApplication* application) {
  // The parent's startup initialises the toolkit, so the display is open when GDK_GL is restored.
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
  restore_gl_setting_after_display_opened();
}

void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  // g_clear_pointer leaves NULL behind, so a repeated dispose frees nothing twice.
  g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

}  // namespace

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new(void) {
  g_set_prgname(kApplicationId);
  skip_gl_probe_when_display_opens();
  // G_APPLICATION_NON_UNIQUE lets each start run its own instance rather than activating a running
  // one.
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", kApplicationId,
                                     "flags", G_APPLICATION_NON_UNIQUE, nullptr));
}
