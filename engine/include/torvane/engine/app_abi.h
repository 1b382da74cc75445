// The C interface between the engine view and the application library it loads.
//
// The application library exports two functions. The view calls them on the main thread, once,
// in this order, after the view has been realized and the native plug-ins registered:
//   void torvane_app_register_plugins(const TorvaneHost* host);
//   int torvane_app_main(const TorvaneHost* host, int argc, const char* const* argv);
// `argv` holds the program's arguments without the program name (argc may be 0). A non-zero
// result of torvane_app_main is a failed start-up. Start-up may go on asynchronously after
// torvane_app_main returns; it ends with attach_root, or with report_startup_failure.
// A start-up that fails before a root is attached ends the process with exit status 1.
//
// The host table stays valid, and its functions usable, until the shutdown hooks have run.
#pragma once

#include <gtk/gtk.h>

#include "torvane/engine/messenger.h"

G_BEGIN_DECLS

#define TORVANE_HOST_ABI_VERSION 1

typedef struct TorvaneHost {
  int abi_version;
  // The view; pass it back as the first argument of the functions below.
  void* view;
  // Makes `root` the view's content (replacing an earlier root). The view takes a reference.
  void (*attach_root)(void* view, GtkWidget* root);
  // The window the view lives in, or NULL.
  GtkWindow* (*toplevel)(void* view);
  // Directory of the application's assets.
  const char* (*assets_path)(void* view);
  // The messenger shared with the native plug-ins (borrowed).
  TorvaneMessenger* (*messenger)(void* view);
  // `hook(data)` runs once, when the view is destroyed or the application shuts down,
  // in the order the hooks were added.
  void (*add_shutdown_hook)(void* view, void (*hook)(void*), void* data);
  // Reports that start-up cannot complete. Before a root is attached this ends the process
  // with exit status 1; afterwards it is only logged.
  void (*report_startup_failure)(void* view, const char* message);
  // Directory of the application's compiled message catalogues (<language>/LC_MESSAGES/).
  const char* (*locale_path)(void* view);
} TorvaneHost;

#define TORVANE_APP_REGISTER_PLUGINS_SYMBOL "torvane_app_register_plugins"
#define TORVANE_APP_MAIN_SYMBOL "torvane_app_main"

typedef void (*TorvaneAppRegisterPluginsFunc)(const TorvaneHost* host);
typedef int (*TorvaneAppMainFunc)(const TorvaneHost* host, int argc, const char* const* argv);

G_END_DECLS
