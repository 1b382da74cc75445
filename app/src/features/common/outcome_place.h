// Where a tool dialog shows how its last action went. The dialog's holder keeps one outcome text
// for every action, wherever it was started; the dialog notes the control each action was pressed
// on, when it is pressed and again when it ends (the action that ends last wrote the text), so
// that the text shows on the page, and by the control, where the user acted. Before any action,
// and for the first page's own, the place is the first page (the empty control).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace torvane::app::features::common {

class OutcomePlace {
 public:
  // `moved` runs after the place changed, to show the text in its new place.
  explicit OutcomePlace(std::function<void()> moved) : moved_(std::move(moved)) {}

  void actedOn(std::string control) {
    if (control == control_) return;
    control_ = std::move(control);
    if (moved_) moved_();
  }
  bool isFirstPage() const { return control_.empty(); }
  bool is(std::string_view control) const { return control_ == control; }
  bool startsWith(std::string_view prefix) const { return control_.starts_with(prefix); }

 private:
  std::function<void()> moved_;
  std::string control_;
};

}  // namespace torvane::app::features::common
