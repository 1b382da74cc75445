// One check of the connectivity doctor's report: collapsed its status, name, message and time;
// opened its details, its suggestion and the buttons that copy its command or run its fix.
#pragma once

#include <gtkmm/button.h>
#include "app/src/features/common/expandable_tile.h"

#include <functional>

#include "app/src/bridge/api/doctor.h"

namespace torvane::app::features::connectivity_doctor {

class DoctorCheckTile : public common::ExpandableTile {
 public:
  // A button is shown only for what the check offers; `fix()` is its fix button, or null, which
  // screen readers describe by `fixMeaning`.
  DoctorCheckTile(const DoctorCheckResult& check, const std::string& name,
                  const std::string& fixMeaning, std::function<void()> onCopyCommand,
                  std::function<void()> onFix);

  Gtk::Button* fix() { return fix_; }

 private:
  Gtk::Button* fix_ = nullptr;
};

}  // namespace torvane::app::features::connectivity_doctor
