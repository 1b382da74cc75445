// MyApplication: the desktop program's GtkApplication, which opens the main window around the
// engine view and hands the view the program's arguments.
#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// A new instance of the desktop program: non-unique, so every start has its own window.
MyApplication* my_application_new(void);

G_END_DECLS
