/*
 * Lets a workspace tab be dragged by its handle and dropped on another tab. The handle carries the
 * session id in two ways: as object data, so a hovered tab can read it during motion, and as
 * selection data, which arrives only on the drop. A button press records the grab point, and
 * drag-begin uses it to place a faded image of the whole tab under the pointer. On the drop the
 * tab asks for the data, checks it and hands the id to onDrop.
 */
#include "app/src/features/workspace/strip/draggable_tab.h"
#include "platform/ui/style_classes.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/selectiondata.h>
#include <gtkmm/stylecontext.h>

#include <memory>
#include <vector>

namespace torvane::app::features::workspace {
namespace {

// Registered with TARGET_SAME_APP, so drags from other applications never match this target.
constexpr char kTarget[] = "application/x-torvane-workspace-session";
// Key under which each handle stores a heap copy of its session id.
constexpr char kSessionKey[] = "torvane-dragged-session";
constexpr double kDragImageOpacity = 0.8;
constexpr double kDraggedTabOpacity = 0.4;

std::vector<Gtk::TargetEntry> targets() {
  return {Gtk::TargetEntry(kTarget, Gtk::TARGET_SAME_APP, 0)};
}

// The session a drag of this application carries, read from its source while it hovers (the
// data itself arrives only on the drop).
std::string draggedSession(const Glib::RefPtr<Gdk::DragContext>& context) {
  // No source widget, as for a drag from elsewhere, gives an empty id, and the hover is refused.
  GtkWidget* source = gtk_drag_get_source_widget(context->gobj());
  if (!source) return {};
  const auto* id =
      static_cast<const std::string*>(g_object_get_data(G_OBJECT(source), kSessionKey));
  // Only handles set up by makeDraggable carry this key; any other source yields an empty string.
  return id ? *id : std::string();
}

// The tab drawn at `opacity`, held at the point where the pointer grabbed it.
void setDragImage(WorkspaceTab& tab, const Glib::RefPtr<Gdk::DragContext>& context, int grabX,
                  int grabY) {
  const int width = tab.get_allocated_width();
  const int height = tab.get_allocated_height();
  // An unallocated tab gets no custom image, and GTK keeps its default drag icon.
  if (width <= 0 || height <= 0) return;
  auto drawn = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  gtk_widget_draw(GTK_WIDGET(tab.gobj()), Cairo::Context::create(drawn)->cobj());
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(image);
  cr->set_source(drawn, 0, 0);
  // The tab is drawn onto one surface first, then painted onto a second one with alpha, so the
  // whole image fades evenly.
  cr->paint_with_alpha(kDragImageOpacity);
  // The negative device offset sets the icon's hotspot: a tab grabbed at (30, 12) stays under the
  // pointer at that same point.
  cairo_surface_set_device_offset(image->cobj(), -grabX, -grabY);
  gtk_drag_set_icon_surface(context->gobj(), image->cobj());
}

// Shared by the press and drag-begin handlers through a shared_ptr, so it outlives this call.
struct Grab {
  int x = 0;
  int y = 0;
};

}  // namespace

void makeDraggable(WorkspaceTab& tab, const std::string& sessionId,
                   std::function<void(const std::string& draggedId)> onDrop) {
  Gtk::Button& handle = tab.handle();
  // The destroy notify deletes the copied id when the handle drops the data.
  g_object_set_data_full(G_OBJECT(handle.gobj()), kSessionKey, new std::string(sessionId),
                         [](gpointer id) { delete static_cast<std::string*>(id); });
  // Only the primary button starts a drag, and the only action offered is a move.
  handle.drag_source_set(targets(), Gdk::BUTTON1_MASK, Gdk::ACTION_MOVE);
  auto grab = std::make_shared<Grab>();
  handle.signal_button_press_event().connect(
      [&tab, &handle, grab](GdkEventButton* event) {
        // The press arrives in handle coordinates; it is translated to the tab because the drag
        // image is the whole tab.
        handle.translate_coordinates(tab, static_cast<int>(event->x), static_cast<int>(event->y),
                                     grab->x, grab->y);
        // Returning false lets the press go on to the handle's own handling. The false passed to
        // connect runs this before the default handler.
        return false;
      },
      false);
  handle.signal_drag_begin().connect([&tab, grab](const Glib::RefPtr<Gdk::DragContext>& context) {
    setDragImage(tab, context, grab->x, grab->y);
    // The tab fades while it is dragged, and drag_end below restores full opacity.
    tab.set_opacity(kDraggedTabOpacity);
  });
  handle.signal_drag_end().connect(
      [&tab](const Glib::RefPtr<Gdk::DragContext>&) { tab.set_opacity(1.0); });
  handle.signal_drag_data_get().connect(
      [sessionId](const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& data, guint, guint) {
        // Format 8: the id's raw bytes, without a terminator.
        data.set(kTarget, 8, reinterpret_cast<const guint8*>(sessionId.data()),
                 static_cast<int>(sessionId.size()));
      });

  // No default behaviour: motion, drop and data are all handled by the handlers below.
  tab.drag_dest_set(targets(), Gtk::DestDefaults(0), Gdk::ACTION_MOVE);
  tab.signal_drag_motion().connect(
      [&tab, sessionId](const Glib::RefPtr<Gdk::DragContext>& context, int, int, guint time) {
        const std::string dragged = draggedSession(context);
        // Refuses hovers with no id and hovers of the tab over itself by reporting no action.
        if (dragged.empty() || dragged == sessionId) {
          context->drag_status(Gdk::DragAction(0), time);
          return true;
        }
        // Marked only while a hover is accepted; drag_leave removes the mark.
        ui::addStyleClasses(tab, "drop-target");
        context->drag_status(Gdk::ACTION_MOVE, time);
        return true;
      });
  tab.signal_drag_leave().connect([&tab](const Glib::RefPtr<Gdk::DragContext>&, guint) {
    ui::setStyleClass(tab, "drop-target", false);
  });
  tab.signal_drag_drop().connect(
      [&tab](const Glib::RefPtr<Gdk::DragContext>& context, int, int, guint time) {
        // Asks for the data; the decision is made once it arrives in drag_data_received.
        tab.drag_get_data(context, kTarget, time);
        return true;
      });
  tab.signal_drag_data_received().connect(
      [&tab, sessionId, onDrop = std::move(onDrop)](const Glib::RefPtr<Gdk::DragContext>& context,
                                                    int, int, const Gtk::SelectionData& data, guint,
                                                    guint time) {
        const std::string dragged = data.get_length() > 0 ? data.get_data_as_string() : "";
        const bool accepted = !dragged.empty() && dragged != sessionId;
        // Reports the outcome to the source; false means the source should delete nothing.
        context->drag_finish(accepted, false, time);
        // onDrop runs only after this handler has returned and the drag has been finished.
        if (accepted) runSoon(tab, [onDrop, dragged] { onDrop(dragged); });
      });
}

}  // namespace torvane::app::features::workspace
