// Rows the connection dialogs share. Every widget returned is managed.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/switch.h>

#include <string>

namespace torvane::app::features::connection_dialogs {

// A caption over the field.
Gtk::Box& makeFieldRow(const std::string& caption, Gtk::Entry& field);
// The title (and a quieter subtitle when not empty) with the switch at the row's end; the switch
// is reachable by keyboard and named by the title for assistive technology.
Gtk::Box& makeSwitchRow(const std::string& title, const std::string& subtitle, Gtk::Switch& toggle);
// A hidden field for a password: every character shows as "•".
void obscure(Gtk::Entry& field);

}  // namespace torvane::app::features::connection_dialogs
