// The action row at the bottom of the overview's dialogs: a flat "Cancel" and a filled primary
// button, right-aligned.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

namespace torvane::app::features::connection_dialogs {

struct DialogActions {
  Gtk::Box row{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button cancel;
  Gtk::Button confirm;

  // Names the buttons "<prefix>-cancel" and "<prefix>-connect".
  explicit DialogActions(const std::string& prefix);
  // Labels the buttons "Cancel" and "Connect", gives them their handlers and puts the row at the
  // end of the content.
  void placeIn(Gtk::Box& content, std::function<void()> onCancel, std::function<void()> onConnect);
};

}  // namespace torvane::app::features::connection_dialogs
