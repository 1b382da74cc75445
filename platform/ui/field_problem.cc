/*
 * Shows under a text field why its text was refused. say() keeps the label's text, its visibility
 * and the field's accessible description in step, and refuse() also returns the keyboard to the
 * field and scrolls. The scroll waits for the label's next size allocation, since only then is its
 * new height known.
 */
#include "platform/ui/field_problem.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {

FieldProblem::FieldProblem(Gtk::Entry& field, const std::string& name) : field_(field) {
  named(*this, name);
  set_xalign(0);
  set_line_wrap(true);
  addStyleClasses(*this, "tone-error small");
  // Keeps a show_all() of the dialog from revealing the empty line, so only say() shows it.
  set_no_show_all(true);
  hide();
}

bool FieldProblem::say(const std::optional<std::string>& problem) {
  set_text(problem.value_or(""));
  set_visible(problem.has_value());
  field_.get_accessible()->set_description(problem.value_or(""));
  return problem.has_value();
}

bool FieldProblem::refuse(const std::optional<std::string>& problem) {
  if (!say(problem)) return false;
  field_.grab_focus_without_selecting();
  scrollIntoView();
  return true;
}

void FieldProblem::scrollIntoView() {
  // A refusal made before the last one was laid out replaces its pending scroll; the handler
  // disconnects itself after one allocation.
  laidOut_.disconnect();
  laidOut_ = signal_size_allocate().connect([this](Gtk::Allocation&) {
    laidOut_.disconnect();
    for (Gtk::Widget* around = get_parent(); around != nullptr; around = around->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(around);
      if (scroller == nullptr || scroller->get_child() == nullptr) continue;
      // The scrolled content, in whose coordinates the adjustment counts.
      Gtk::Widget* content = scroller->get_child();
      if (auto* viewport = dynamic_cast<Gtk::Viewport*>(content)) content = viewport->get_child();
      int x = 0;
      int top = 0;
      int bottom = 0;
      // Top of the field and bottom of this label, both in the content's coordinates; the x
      // results are ignored. Only the nearest scrolled window is tried, even when the translation
      // fails.
      if (content != nullptr && field_.translate_coordinates(*content, 0, 0, x, top) &&
          translate_coordinates(*content, 0, get_allocated_height(), x, bottom)) {
        scroller->get_vadjustment()->clamp_page(top, bottom);
      }
      return;
    }
  });
}

}  // namespace torvane::ui
