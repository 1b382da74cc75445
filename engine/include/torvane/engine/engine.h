// The engine's GTK embedding: the project object, the engine view and the plug-in registry.
#pragma once

#include <gtk/gtk.h>

#include "torvane/engine/messenger.h"

G_BEGIN_DECLS

// Where the engine finds the application library, its assets, and the entry-point arguments.
#define TORVANE_TYPE_PROJECT (torvane_project_get_type())
G_DECLARE_FINAL_TYPE(TorvaneProject, torvane_project, TORVANE, PROJECT, GObject)

// Environment variable that names the application library in place of the default
// `<program dir>/lib/libtorvane_app.so`.
#define TORVANE_APP_LIBRARY_ENV "TORVANE_APP_LIBRARY"

// Defaults: application library `<program dir>/lib/libtorvane_app.so` (or $TORVANE_APP_LIBRARY),
// assets `<program dir>/data/assets`, message catalogues `<program dir>/data/locale`, no
// entry-point arguments.
TorvaneProject* torvane_project_new(void);
// Copies `argv` (NULL-terminated, without the program name); NULL means none.
void torvane_project_set_entrypoint_arguments(TorvaneProject* project, char** argv);
// NULL-terminated, owned by the project.
const gchar* const* torvane_project_get_entrypoint_arguments(TorvaneProject* project);
const gchar* torvane_project_get_app_library_path(TorvaneProject* project);
const gchar* torvane_project_get_assets_path(TorvaneProject* project);
const gchar* torvane_project_get_locale_path(TorvaneProject* project);

// Hands out one registrar per native plug-in.
#define TORVANE_TYPE_PLUGIN_REGISTRY (torvane_plugin_registry_get_type())
G_DECLARE_INTERFACE(TorvanePluginRegistry, torvane_plugin_registry, TORVANE, PLUGIN_REGISTRY,
                    GObject)

// What a native plug-in gets to attach itself: the messenger and the view.
#define TORVANE_TYPE_PLUGIN_REGISTRAR (torvane_plugin_registrar_get_type())
G_DECLARE_FINAL_TYPE(TorvanePluginRegistrar, torvane_plugin_registrar, TORVANE, PLUGIN_REGISTRAR,
                     GObject)

struct _TorvanePluginRegistryInterface {
  GTypeInterface g_iface;
  TorvanePluginRegistrar* (*get_registrar_for_plugin)(TorvanePluginRegistry* registry,
                                                      const gchar* name);
};

// Returns a new registrar (release it with g_object_unref), or NULL when the registry cannot
// serve plug-ins (no name, or the view is gone).
TorvanePluginRegistrar* torvane_plugin_registry_get_registrar_for_plugin(
    TorvanePluginRegistry* registry, const gchar* name);

TorvanePluginRegistrar* torvane_plugin_registrar_new(const gchar* name, TorvaneMessenger* messenger,
                                                     GtkWidget* view);
const gchar* torvane_plugin_registrar_get_name(TorvanePluginRegistrar* registrar);
// Borrowed; the plug-in takes its own reference to keep it.
TorvaneMessenger* torvane_plugin_registrar_get_messenger(TorvanePluginRegistrar* registrar);
// Borrowed; NULL once the view has been destroyed.
GtkWidget* torvane_plugin_registrar_get_view(TorvanePluginRegistrar* registrar);

// The engine view: hosts the application's root widget and serves as the plug-in registry.
//
// Once realized, the view loads the project's application library and runs it (see app_abi.h).
// Signals:
//   "first-frame" (void): emitted once, when the application's root is attached and the view
//     has been allocated with it (or drawn, when the window was already shown). A hidden
//     window is never drawn by GTK, so the view lays the root out itself in that case.
//   "startup-failed" (const gchar* message) -> gboolean: start-up failed before a root was
//     attached. Unless a handler returns TRUE, the default handler prints the reason, runs the
//     shutdown hooks and ends the process with exit status 1.
#define TORVANE_TYPE_VIEW (torvane_view_get_type())
G_DECLARE_FINAL_TYPE(TorvaneView, torvane_view, TORVANE, VIEW, GtkOverlay)

TorvaneView* torvane_view_new(TorvaneProject* project);
void torvane_view_set_background_color(TorvaneView* view, const GdkRGBA* color);
TorvaneMessenger* torvane_view_get_messenger(TorvaneView* view);
// The application's root widget, or NULL before it is attached.
GtkWidget* torvane_view_get_root(TorvaneView* view);

G_END_DECLS
