/*
 * Routes desktop file-drop reports that arrive on the events channel to registered drop regions.
 * Each report carries a point in the view. regionAt turns that point into coordinates of the
 * view's GdkWindow, then uses widgetAt to walk down the visible child windows to the widget under
 * it. It picks the first drawable region whose widget is that widget or one of its ancestors.
 * hoverOnly tells every region whether it is the hovered one, and a drop also calls the target's
 * drop listener with the paths. Registrations are move-only handles, and destroying one removes
 * its region from the singleton's map.
 */
#include "app/src/plugins/file_drop/desktop_drop_regions.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {
namespace {

constexpr char kEventsChannel[] = "torvane/file_drop/events";

// The widget owning the deepest visible window at (x, y) of `window`, as GTK finds the widget a
// drag is over.
GtkWidget* widgetAt(GdkWindow* window, int x, int y) {
  // Children are checked in the order gdk_window_peek_children lists them. The first visible child
  // that contains the point wins, and the search recurses into it with the point made relative to
  // it: (30, 20) in a child at (10, 5) becomes (20, 15).
  for (GList* child = gdk_window_peek_children(window); child != nullptr; child = child->next) {
    auto* inner = GDK_WINDOW(child->data);
    if (!gdk_window_is_visible(inner)) continue;
    int left = 0;
    int top = 0;
    gdk_window_get_position(inner, &left, &top);
    if (x >= left && y >= top && x < left + gdk_window_get_width(inner) &&
        y < top + gdk_window_get_height(inner)) {
      return widgetAt(inner, x - left, y - top);
    }
  }
  // When no child contains the point, the answer is the widget that owns this window (its user
  // data). A window with no owner gives null.
  gpointer owner = nullptr;
  gdk_window_get_user_data(window, &owner);
  return owner != nullptr ? GTK_WIDGET(owner) : nullptr;
}

struct Point {
  double x = 0;
  double y = 0;
};

// A missing or mistyped "x" or "y" entry leaves that coordinate at 0.
Point pointOf(GVariant* map) {
  Point point;
  g_variant_lookup(map, "x", "d", &point.x);
  g_variant_lookup(map, "y", "d", &point.y);
  return point;
}

// "^a&s" gives a null-terminated array of strings borrowed from the variant. Only the array is
// freed; each string is copied into the vector first. A missing "paths" entry gives an empty list.
std::vector<std::string> pathsOf(GVariant* map) {
  std::vector<std::string> paths;
  g_autofree const gchar** listed = nullptr;
  if (!g_variant_lookup(map, "paths", "^a&s", &listed) || listed == nullptr) return paths;
  for (const gchar** path = listed; *path != nullptr; ++path) paths.emplace_back(*path);
  return paths;
}

}  // namespace

DesktopDropRegions::Registration::Registration(Registration&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

DesktopDropRegions::Registration& DesktopDropRegions::Registration::operator=(
    Registration&& other) noexcept {
  if (this != &other) {
    // Assigning over a live registration removes its own region first, so that region does not
    // stay in the list.
    if (id_ != 0) instance().remove(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

DesktopDropRegions::Registration::~Registration() {
  if (id_ != 0) instance().remove(id_);
}

DesktopDropRegions& DesktopDropRegions::instance() {
  // Never deleted, so Registration destructors that run late at exit still find it.
  static auto* regions = new DesktopDropRegions();
  return *regions;
}

void DesktopDropRegions::serve(TorvaneMessenger* messenger, GtkWidget* view) {
  // The weak pointer sets view_ to null when the view is finalized, so regionAt sees null instead
  // of a freed widget. The old view's weak pointer is dropped first so it cannot later clear the
  // new view.
  if (view_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(view_), (gpointer*)&view_);
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view_), (gpointer*)&view_);
  torvane_messenger_set_method_handler(messenger, kEventsChannel, onEvent, this, nullptr);
}

DesktopDropRegions::Registration DesktopDropRegions::add(GtkWidget* widget, HoverListener hover,
                                                         DropListener drop) {
  // Ids start at 1 and only grow. This keeps 0 as the empty Registration and means a removed id is
  // never reused.
  regions_.emplace(++lastId_, Region{widget, std::move(hover), std::move(drop)});
  return Registration(lastId_);
}

void DesktopDropRegions::remove(std::uint64_t id) {
  regions_.erase(id);
}

void DesktopDropRegions::onEvent(const gchar* method, GVariant* args, TorvaneMethodCall* call,
                                 gpointer self) {
  // The call is answered with success after the guarded handling, including when the arguments are
  // not `(a{sv})`.
  engine::guard_callback("desktop file drop", [&] {
    if (args != nullptr && g_variant_is_of_type(args, G_VARIANT_TYPE("(a{sv})"))) {
      static_cast<DesktopDropRegions*>(self)->handle(method, args);
    }
  });
  torvane_method_call_respond_success(call, nullptr);
}

void DesktopDropRegions::handle(const std::string& method, GVariant* args) {
  g_autoptr(GVariant) map = g_variant_get_child_value(args, 0);
  const Point point = pointOf(map);
  // Enter and move both look up the region under the point again. Moving from one region to
  // another therefore turns the first off and the second on in one pass.
  if (method == "enter" || method == "move") {
    hoverOnly(regionAt(point.x, point.y));
  } else if (method == "leave") {
    hoverOnly(nullptr);
  } else if (method == "drop") {
    // The target is looked up at the drop point before every region, the target included, is told
    // it is no longer hovered. Only after that does the drop listener run.
    const Region* target = regionAt(point.x, point.y);
    hoverOnly(nullptr);
    // The listener may remove regions: it gets its own copy.
    if (target != nullptr) DropListener(target->drop)(pathsOf(map));
  }
}

const DesktopDropRegions::Region* DesktopDropRegions::regionAt(double x, double y) const {
  // An unrealized view has no GdkWindow to search, so no region is found.
  if (view_ == nullptr || !gtk_widget_get_realized(view_)) return nullptr;
  GtkAllocation place;
  gtk_widget_get_allocation(view_, &place);
  // Points are the view's; its window's are the same unless it draws on its parent's.
  int windowX = static_cast<int>(std::floor(x));
  int windowY = static_cast<int>(std::floor(y));
  // A widget without its own window has an allocation relative to its parent's window, so that
  // offset is added. A view at (100, 40) turns point (5, 5) into (105, 45).
  if (!gtk_widget_get_has_window(view_)) {
    windowX += place.x;
    windowY += place.y;
  }
  GtkWidget* under = widgetAt(gtk_widget_get_window(view_), windowX, windowY);
  if (under == nullptr) return nullptr;
  // Regions are checked in id order. When nested region widgets both hold the hit widget, the
  // earliest-registered drawable one wins.
  for (const auto& [id, region] : regions_) {
    // A region whose widget is not drawable is skipped, even when the hit widget lies inside it.
    if (!gtk_widget_is_drawable(region.widget)) continue;
    if (under == region.widget || gtk_widget_is_ancestor(under, region.widget)) return &region;
  }
  return nullptr;
}

void DesktopDropRegions::hoverOnly(const Region* hovered) {
  // Listeners and flags are copied out before any listener is called. A listener that adds or
  // removes registrations therefore cannot invalidate the walk over regions_.
  std::vector<std::pair<HoverListener, bool>> told;
  for (const auto& [id, region] : regions_) told.emplace_back(region.hover, &region == hovered);
  for (auto& [listener, hovering] : told) listener(hovering);
}

}  // namespace torvane::app::plugins
