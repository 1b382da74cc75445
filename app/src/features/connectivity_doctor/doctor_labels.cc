/*
 * Maps what the native core's doctor checks report to what the doctor screen shows: a translated
 * name and a symbolic icon for each check category, an icon and a palette hue for each status, and
 * the question that confirms a fix. Each function is a plain lookup with no shared state, so
 * callers may use them in any order. Names and questions go through tr, so they follow whatever
 * language is active when the call is made.
 */
#include "app/src/features/connectivity_doctor/doctor_labels.h"

#include "platform/ui/colour.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::connectivity_doctor {

using ui::tr;

std::string categoryName(DoctorCheckCategory category) {
  switch (category) {
    case DoctorCheckCategory::authentication:
      return tr("Authentication");
    case DoctorCheckCategory::projectPermissions:
      return tr("Project & Permissions");
    case DoctorCheckCategory::iapNetwork:
      return tr("IAP & Network");
    case DoctorCheckCategory::vmStatus:
      return tr("VM Status");
    case DoctorCheckCategory::localEnvironment:
      return tr("Local Environment");
  }
  // Reached only for a value that matches no enumerator, such as one cast from an integer; the
  // category then gets an empty name.
  return {};
}

std::string categoryIcon(DoctorCheckCategory category) {
  switch (category) {
    case DoctorCheckCategory::authentication:
      return "system-lock-screen-symbolic";
    case DoctorCheckCategory::projectPermissions:
      return "folder-remote-symbolic";
    case DoctorCheckCategory::iapNetwork:
      return "security-high-symbolic";
    case DoctorCheckCategory::vmStatus:
      return "computer-symbolic";
    case DoctorCheckCategory::localEnvironment:
      return "video-display-symbolic";
  }
  // The same out-of-range case gives an empty icon name.
  return {};
}

StatusMark statusMark(DoctorCheckStatus status) {
  switch (status) {
    case DoctorCheckStatus::pass:
      return {"object-select-symbolic", ui::palette::green};
    case DoctorCheckStatus::warning:
      return {"dialog-warning-symbolic", ui::palette::orange};
    case DoctorCheckStatus::fail:
      return {"process-stop-symbolic", ui::palette::red};
    case DoctorCheckStatus::skipped:
      return {"action-unavailable-symbolic", ui::palette::grey};
  }
  // A status outside the four enumerators still gets a mark: a question icon in grey.
  return {"dialog-question-symbolic", ui::palette::grey};
}

std::string fixQuestion(const std::string& fixId, const std::string& instanceName) {
  // Ids are compared as exact text, so an id in other letter case falls through to the generic
  // question.
  if (fixId == "start_vm") {
    // TRANSLATORS: %1 is the VM's name.
    return ui::compose(tr("Start the VM instance \"%1\"?"), {ui::visibleText(instanceName)});
  }
  // This question names no instance, so instanceName is not used for this fix.
  if (fixId == "re_authenticate") {
    return tr("Re-authenticate with gcloud? This will open a browser window.");
  }
  // TRANSLATORS: %1 is the fix's identifier as the checks name it, not a translated text.
  return ui::compose(tr("Execute fix action \"%1\"?"), {fixId});
}

}  // namespace torvane::app::features::connectivity_doctor
