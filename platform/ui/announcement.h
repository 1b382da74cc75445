// What the program says without being asked (a snackbar, an error banner, a failure in a
// dialog) reaches a screen reader once, when it comes on screen, as its weight asks: a polite
// notification waits for the reader's current speech, an assertive alert interrupts it.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace torvane::ui {

enum class Urgency { polite, assertive };

// Makes `widget` (a label) a notification or an alert named `text`, told to screen readers each
// time it is mapped; called again when its text changes while shown, it tells them the new words.
void announce(Gtk::Widget& widget, const std::string& text, Urgency urgency);
// The same for words a screen shows from its state (a failure in a dialog, on a tunnel's card):
// the same words shown again in a rebuilt widget, the old one gone, are no news and not told.
void announceState(Gtk::Widget& widget, const std::string& text, Urgency urgency);

}  // namespace torvane::ui
