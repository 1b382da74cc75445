// A control that shows only an icon says what it does: its tooltip for the pointer and its
// accessible name for screen readers, the same words in the active language.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>

namespace torvane::ui {

void nameIconControl(Gtk::Widget& control, const std::string& words);

// An icon-only control of one row among alike rows (an account, a history entry, a tunnel):
// the tooltip says what it does, and screen readers also hear which row, shown as `item` is
// (already made visible), since every row's control does the same.
void nameItemControl(Gtk::Widget& control, const std::string& words, const std::string& item);

// The accessible name alone, for a control whose words stand beside it rather than in it (a
// switch after its title, a field under its label or with only a placeholder).
void nameControl(Gtk::Widget& control, const std::string& words);

// A field with its visible caption: the caption's mnemonic leads to the field, and the field is
// named by the caption's words, since screen readers would otherwise read its placeholder. Called
// again after the caption is worded anew.
void captionField(Gtk::Label& caption, Gtk::Widget& field);

// A field without a caption (a search field): `hint` shows while it is empty, `name` is what
// screen readers call it, also once the hint has gone.
void hintField(Gtk::Entry& field, const std::string& hint, const std::string& name);

}  // namespace torvane::ui
