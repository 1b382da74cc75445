/*
 * Holds the paths and arguments from which the engine view starts the application. Every path is
 * fixed when the object is constructed, relative to the directory of the running program, and only
 * the application library path can be redirected through the environment. The entry-point
 * arguments are a copied NULL-terminated vector that is never NULL. Getters return strings owned
 * by the project.
 */
#include "torvane/engine/engine.h"

struct _TorvaneProject {
  GObject parent_instance;
  gchar* app_library_path;
  gchar* assets_path;
  gchar* locale_path;
  gchar** entrypoint_arguments;
};

G_DEFINE_TYPE(TorvaneProject, torvane_project, G_TYPE_OBJECT)

namespace {

// The bundle is laid out around the program, wherever it was installed or unpacked.
gchar* program_directory() {
  // Reads the Linux /proc link to the executable itself; if that read fails, the current working
  // directory is used instead.
  g_autofree gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) return g_get_current_dir();
  // For a program at /opt/app/prog this gives /opt/app, so the default library becomes
  // /opt/app/lib/libtorvane_app.so.
  return g_path_get_dirname(program);
}

void torvane_project_finalize(GObject* object) {
  auto* self = TORVANE_PROJECT(object);
  g_free(self->app_library_path);
  g_free(self->assets_path);
  g_free(self->locale_path);
  g_strfreev(self->entrypoint_arguments);
  G_OBJECT_CLASS(torvane_project_parent_class)->finalize(object);
}

}  // namespace

static void torvane_project_class_init(TorvaneProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = torvane_project_finalize;
}

static void torvane_project_init(TorvaneProject* self) {
  g_autofree gchar* directory = program_directory();
  const gchar* library_override = g_getenv(TORVANE_APP_LIBRARY_ENV);
  // An override that is set but empty is treated as unset and falls back to the default.
  self->app_library_path = library_override != nullptr && library_override[0] != '\0'
                               ? g_strdup(library_override)
                               : g_build_filename(directory, "lib", "libtorvane_app.so", nullptr);
  self->assets_path = g_build_filename(directory, "data", "assets", nullptr);
  self->locale_path = g_build_filename(directory, "data", "locale", nullptr);
  // Starts as an empty NULL-terminated vector, so the getter never returns NULL for a valid
  // project.
  self->entrypoint_arguments = g_new0(gchar*, 1);
}

TorvaneProject* torvane_project_new(void) {
  return TORVANE_PROJECT(g_object_new(TORVANE_TYPE_PROJECT, nullptr));
}

void torvane_project_set_entrypoint_arguments(TorvaneProject* project, char** argv) {
  g_return_if_fail(TORVANE_IS_PROJECT(project));
  // The previous vector is freed, which invalidates any pointer returned earlier by the getter.
  g_strfreev(project->entrypoint_arguments);
  project->entrypoint_arguments = argv != nullptr ? g_strdupv(argv) : g_new0(gchar*, 1);
}

const gchar* const* torvane_project_get_entrypoint_arguments(TorvaneProject* project) {
  g_return_val_if_fail(TORVANE_IS_PROJECT(project), nullptr);
  return project->entrypoint_arguments;
}

const gchar* torvane_project_get_app_library_path(TorvaneProject* project) {
  g_return_val_if_fail(TORVANE_IS_PROJECT(project), nullptr);
  return project->app_library_path;
}

const gchar* torvane_project_get_assets_path(TorvaneProject* project) {
  g_return_val_if_fail(TORVANE_IS_PROJECT(project), nullptr);
  return project->assets_path;
}

const gchar* torvane_project_get_locale_path(TorvaneProject* project) {
  g_return_val_if_fail(TORVANE_IS_PROJECT(project), nullptr);
  return project->locale_path;
}
