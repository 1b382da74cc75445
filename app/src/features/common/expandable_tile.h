// A card that opens to show more: its header is a toggle button (an arrow, then the caller's
// widgets, across the whole width), its body shows while it is open.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/togglebutton.h>

namespace torvane::app {

class ExpandableTile : public Gtk::Box {
 public:
  ExpandableTile();

  // Both take a managed widget.
  void setHeader(Gtk::Widget& header);
  void setBody(Gtk::Widget& body);

  bool expanded() const { return toggle_.get_active(); }
  void setExpanded(bool expanded) { toggle_.set_active(expanded); }
  Glib::SignalProxy<void> signalToggled() { return toggle_.signal_toggled(); }

 private:
  Gtk::ToggleButton toggle_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Image arrow_;
  // Shown and hidden, drawn in the tile's window. Not a Gtk::Revealer: that draws its child in a
  // window of its own, and in a scrolled list the accessibility layer then measures the child
  // against the wrong window, so an opened body's buttons count as off screen and have no place.
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace torvane::app
