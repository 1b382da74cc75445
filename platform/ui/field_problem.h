// Why the text of a field was refused, said in place: under the field, in the error hue, while the
// dialog stays open with the text kept for the user to mend.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <sigc++/connection.h>

#include <optional>
#include <string>

namespace torvane::ui {

class FieldProblem : public Gtk::Label {
 public:
  // Named `name`; about `field`, which screen readers then describe by the reason.
  FieldProblem(Gtk::Entry& field, const std::string& name);

  // Shows the reason, or hides the line when there is none; true when there is one.
  bool say(const std::optional<std::string>& problem);
  // Says it, and when there is one puts the keyboard back in the field, its text kept as typed
  // and unselected, for the user to mend, and scrolls the field with the reason into view; true
  // when there is one.
  bool refuse(const std::optional<std::string>& problem);

 private:
  // Once the reason is laid out, the nearest scrolled window around it shows the field and it.
  void scrollIntoView();

  Gtk::Entry& field_;
  sigc::connection laidOut_;
};

}  // namespace torvane::ui
