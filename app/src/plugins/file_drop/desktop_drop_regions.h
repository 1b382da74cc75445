// Files dragged from the desktop onto the window, as the file-drop plug-in reports them on its
// events channel (plugins/file_drop): each report names a point of the engine view and goes to the
// drop region shown there, the one GTK would hand the drop to. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

class DesktopDropRegions {
 public:
  // Told true while dragged files hover over the region, false when they leave or drop.
  using HoverListener = std::function<void(bool hovering)>;
  // The local paths of the files dropped on the region, in drop order.
  using DropListener = std::function<void(std::vector<std::string> paths)>;

  // A region's place in the list; it leaves the list when this goes.
  class Registration {
   public:
    Registration() = default;
    explicit Registration(std::uint64_t id) : id_(id) {}
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();

   private:
    std::uint64_t id_ = 0;
  };

  static DesktopDropRegions& instance();

  // Serves the events channel on `messenger`; its points are relative to `view`. Serving again
  // moves the service.
  void serve(TorvaneMessenger* messenger, GtkWidget* view);

  // `widget` has a window of its own (an event box): drops on it and on what it holds are its.
  [[nodiscard]] Registration add(GtkWidget* widget, HoverListener hover, DropListener drop);

 private:
  struct Region {
    GtkWidget* widget;
    HoverListener hover;
    DropListener drop;
  };

  static void onEvent(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer self);
  void handle(const std::string& method, GVariant* args);
  // The region shown at the point of the view, if any.
  const Region* regionAt(double x, double y) const;
  // Tells `hovered` it is hovered and every other region that it is not.
  void hoverOnly(const Region* hovered);
  void remove(std::uint64_t id);

  GtkWidget* view_ = nullptr;
  std::uint64_t lastId_ = 0;
  std::map<std::uint64_t, Region> regions_;
};

}  // namespace torvane::app::plugins
