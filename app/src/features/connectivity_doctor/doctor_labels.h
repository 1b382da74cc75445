// How the connectivity doctor names and marks what the native core's checks report.
#pragma once

#include <string>

#include "app/src/bridge/api/doctor.h"
#include "platform/ui/colour.h"

namespace torvane::app::features::connectivity_doctor {

// In the active language.
std::string categoryName(DoctorCheckCategory category);
std::string categoryIcon(DoctorCheckCategory category);

struct StatusMark {
  std::string iconName;
  ui::Argb hue;
  // What the icon says, in words.
  std::string word;
};
StatusMark statusMark(DoctorCheckStatus status);

// The confirmation's question for a fix; the two fixes the application knows ask in their own
// words, every other one by its id.
std::string fixQuestion(const std::string& fixId, const std::string& instanceName);

}  // namespace torvane::app::features::connectivity_doctor
