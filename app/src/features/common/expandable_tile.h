// A card that opens to show more: its header is a toggle button (an arrow, then the caller's
// widgets, across the whole width), its body shows while it is open. Opened by the user in a
// scrolled page, the page scrolls so that the opened body is in view.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/togglebutton.h>

namespace torvane::app::features::common {

class ExpandableTile : public Gtk::Box {
 public:
  ExpandableTile();

  // Both take a managed widget.
  void setHeader(Gtk::Widget& header);
  void setBody(Gtk::Widget& body);

  bool expanded() const { return toggle_.get_active(); }
  // Opens or closes it where it stands, as a page shown anew does: the page does not scroll.
  void setExpanded(bool expanded);
  Glib::SignalProxy<void> signalToggled() { return toggle_.signal_toggled(); }
  // Scrolls the page around the tile so that the tile is in view, its top first.
  void bringIntoView();

 private:
  Gtk::ToggleButton toggle_;
  bool settingFromCode_ = false;
  // Set from the user's opening until the opened body is laid out.
  bool revealWhenLaidOut_ = false;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Image arrow_;
  // Shown and hidden, drawn in the tile's window. Not a Gtk::Revealer: that draws its child in a
  // window of its own, and in a scrolled list the accessibility layer then measures the child
  // against the wrong window, so an opened body's buttons count as off screen and have no place.
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace torvane::app::features::common
