#include "platform/ui/field_problem.h"

#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {

FieldProblem::FieldProblem(Gtk::Entry& field, const std::string& name) : field_(field) {
  named(*this, name);
  set_xalign(0);
  set_line_wrap(true);
  addStyleClasses(*this, "tone-error small");
  set_no_show_all(true);
  hide();
}

bool FieldProblem::say(const std::optional<std::string>& problem) {
  set_text(problem.value_or(""));
  set_visible(problem.has_value());
  field_.get_accessible()->set_description(problem.value_or(""));
  return problem.has_value();
}

}  // namespace torvane::ui
