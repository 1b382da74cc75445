// Where the keyboard starts in an area that opens (a dialog, a tab): the first control the user
// came for, never a label, nor one that destroys or only closes.
#pragma once

#include <gtkmm/widget.h>

namespace torvane::ui {

// Marks a control that only closes what it is in (a header's ×): the focus starts on it only
// when nothing else there can take it.
void markAsCloser(Gtk::Widget& control);

// Whether the widget can take the focus now: focusable, sensitive, shown and mapped.
bool canTakeFocus(Gtk::Widget& widget);
// A control (a text field, button, switch, choice or activatable row) that can take the focus now.
bool isFocusableControl(Gtk::Widget& widget);
// Focuses the widget; a text field gets the caret without its text being selected.
void focusControl(Gtk::Widget& widget);
// The first control (a text field, button, switch, choice or activatable row) in `area` that
// can take the focus and is not destructive; a closer only when there is nothing else.
Gtk::Widget* firstSafeControl(Gtk::Widget& area);

}  // namespace torvane::ui
