/*
 * Makes the engine view a destination for `text/uri-list` drags and reports enter, move, leave and
 * drop on the events channel. One DropTarget per view holds a messenger reference and the hover
 * state; it is stored as object data on the view, so it is freed with the view. GTK's default drop
 * behaviour is turned off, so the handlers do that work themselves. drag-motion sets the drag
 * status, drag-drop requests the data, and drag-data-received finishes the drag once the URIs are
 * decoded.
 */
#include "file_drop_target.h"

#include "drop_events.h"
#include "torvane/engine/callback_guard.h"
#include "torvane/plugins/file_drop_plugin.h"
#include "uri_list.h"

namespace torvane::plugins::file_drop {

namespace {

// `hovering` chooses between "enter" and "move" and tells drag-leave whether to report. `last_x`
// and `last_y` keep the last motion position, because drag-leave carries none.
struct DropTarget {
  TorvaneMessenger* messenger;
  bool hovering = false;
  double last_x = 0;
  double last_y = 0;
};

void free_drop_target(gpointer data) {
  auto* target = static_cast<DropTarget*>(data);
  // Releases the reference taken in attach_file_drop_target.
  g_object_unref(target->messenger);
  delete target;
}

void report(DropTarget* target, const char* method, GVariant* args) {
  // No callback is given because the answers are not used.
  torvane_messenger_invoke(target->messenger, TORVANE_FILE_DROP_EVENTS_CHANNEL, method, args,
                           nullptr, nullptr);
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                        gpointer data) {
  return engine::guard_callback("file drop: drag-motion", FALSE, [&]() -> gboolean {
    auto* target = static_cast<DropTarget*>(data);
    // A drag offering no URI list is refused with an empty action and not reported. Returning
    // FALSE says the view is no drop zone for it.
    if (gtk_drag_dest_find_target(widget, context, nullptr) == GDK_NONE) {
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
      return FALSE;
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    target->last_x = x;
    target->last_y = y;
    // The first accepted motion reports "enter"; later ones report "move".
    report(target, target->hovering ? "move" : "enter", position_event_args(x, y));
    target->hovering = true;
    return TRUE;
  });
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  engine::guard_callback("file drop: drag-leave", [data] {
    auto* target = static_cast<DropTarget*>(data);
    // A drag that was refused never set `hovering`, so it gets no "leave".
    if (!target->hovering) return;
    target->hovering = false;
    report(target, "leave", position_event_args(target->last_x, target->last_y));
  });
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                      gpointer) {
  return engine::guard_callback("file drop: drag-drop", FALSE, [&]() -> gboolean {
    GdkAtom wanted = gtk_drag_dest_find_target(widget, context, nullptr);
    if (wanted == GDK_NONE) return FALSE;
    // Only requests the data. The drop is finished later in on_drag_data_received, and TRUE tells
    // GTK the drop is being handled.
    gtk_drag_get_data(widget, context, wanted, time);
    return TRUE;
  });
}

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint x, gint y,
                           GtkSelectionData* selection, guint, guint time, gpointer data) {
  engine::guard_callback("file drop: drag-data-received", [&] {
    auto* target = static_cast<DropTarget*>(data);
    g_auto(GStrv) uris = gtk_selection_data_get_uris(selection);
    const auto paths = local_paths_from_uris(uris);
    // The drag succeeds only when at least one local path was found. `del` is FALSE because files
    // are copied, not moved.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    // Uses the drop position passed with the data, not `last_x` and `last_y`.
    if (!paths.empty()) report(target, "drop", drop_event_args(paths, x, y));
  });
}

}  // namespace

void attach_file_drop_target(TorvaneMessenger* messenger, GtkWidget* view) {
  static const GtkTargetEntry kUriList[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  // Empty GtkDestDefaults turn off GTK's own motion, drop and highlight handling, so the handlers
  // below decide everything.
  gtk_drag_dest_set(view, static_cast<GtkDestDefaults>(0), kUriList, G_N_ELEMENTS(kUriList),
                    GDK_ACTION_COPY);
  auto* target = new DropTarget{TORVANE_MESSENGER(g_object_ref(messenger))};
  // The view owns the target: free_drop_target runs when the view drops this data.
  g_object_set_data_full(G_OBJECT(view), "torvane-file-drop-target", target, free_drop_target);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), target);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), target);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), target);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), target);
}

}  // namespace torvane::plugins::file_drop
