// Style classes of the application's style sheet put on widgets: the sheet says how each looks.
#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "platform/ui/tone.h"

namespace torvane::ui {

// Adds every class of the space-separated list to the widget.
void addStyleClasses(Gtk::Widget& widget, std::string_view classes);

// Gives the widget the classes and returns it, for chaining, e.g.
// `styled(*Gtk::manage(new Gtk::Label(text)), "secondary caption")`.
template <class W>
W& styled(W& widget, std::string_view classes) {
  addStyleClasses(widget, classes);
  return widget;
}

// Adds or removes one class.
void setStyleClass(Gtk::Widget& widget, const std::string& styleClass, bool present);

// Draws the button filled with the accent's colour, and greyed out while it is insensitive.
void fillWithAccent(Gtk::Widget& button, Accent accent);

// The classes of a rounded chip tinted with a hue or tone class ("hue-blue", "tone-error"), its
// text in that colour's readable shade.
std::string tintedChipClasses(std::string_view colourClass);

}  // namespace torvane::ui
