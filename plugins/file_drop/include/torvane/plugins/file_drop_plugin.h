// Native plug-in: files dragged from the desktop onto the engine view.
//
// The view accepts drops of `text/uri-list`. The plug-in serves no channel of its own; it reports
// the drag by invoking methods on the channel "torvane/file_drop/events", which the application
// serves (app/src/plugins/file_drop): a report goes to the remote browser shown at its point.
// Every argument is `(a{sv})`; x and y are doubles in the view's coordinates:
//   "enter" {"x": d, "y": d}   a drag carrying files entered the view
//   "move"  {"x": d, "y": d}   it moved over the view
//   "leave" {"x": d, "y": d}   it left the view (also sent just before a drop), last position
//   "drop"  {"paths": as, "x": d, "y": d}   files were dropped: their local paths, decoded from
//           the file:// URIs, in drop order; URIs that name no local file are left out, and a
//           drop without any local file is not reported.
// The answers are not used.
#pragma once

#include "torvane/engine/engine.h"

G_BEGIN_DECLS

#define TORVANE_FILE_DROP_EVENTS_CHANNEL "torvane/file_drop/events"

void file_drop_plugin_register_with_registrar(TorvanePluginRegistrar* registrar);

G_END_DECLS
