// A name field of the snapshot tools: at most 63 characters with a counter, and the name rule's
// message under it once a name was refused.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "platform/ui/field_problem.h"

namespace torvane::app::features::snapshot_manager_dialog {

class NameField : public Gtk::Box {
 public:
  // Widgets named `name` (the entry), `name` + "-counter" and `name` + "-message".
  NameField(const std::string& label, const std::string& text, const std::string& name);

  Gtk::Entry& entry() { return entry_; }
  std::string text() const { return entry_.get_text(); }
  void setText(const std::string& text) { entry_.set_text(text); }

  // Checks `candidate` (the text as the caller will use it) against the rule; shows the message
  // of the first rule it breaks and answers false, or hides the message and answers true.
  bool accept(const std::string& candidate);

 private:
  void updateCounter();

  Gtk::Label label_;
  Gtk::Entry entry_;
  Gtk::Box under_{Gtk::ORIENTATION_HORIZONTAL};
  ui::FieldProblem message_;
  Gtk::Label counter_;
};

}  // namespace torvane::app::features::snapshot_manager_dialog
