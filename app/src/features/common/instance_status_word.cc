/*
 * Turns a cloud power-state string into its translated word. Each word is looked up under the same
 * translation context, so translators word it as the state of one instance.
 */
#include "app/src/features/common/instance_status_word.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::common {

std::string instanceStatusWord(std::string_view status) {
  if (status == "RUNNING") return ui::trc("status of one instance", "RUNNING");
  if (status == "STOPPED") return ui::trc("status of one instance", "STOPPED");
  if (status == "TERMINATED") return ui::trc("status of one instance", "TERMINATED");
  if (status == "SUSPENDED") return ui::trc("status of one instance", "SUSPENDED");
  if (status == "PROVISIONING") return ui::trc("status of one instance", "PROVISIONING");
  if (status == "STAGING") return ui::trc("status of one instance", "STAGING");
  if (status == "STOPPING") return ui::trc("status of one instance", "STOPPING");
  if (status == "SUSPENDING") return ui::trc("status of one instance", "SUSPENDING");
  if (status == "REPAIRING") return ui::trc("status of one instance", "REPAIRING");
  // Any other string, an empty one included, comes back unchanged, so a state not listed here
  // still shows, untranslated.
  return std::string(status);
}

}  // namespace torvane::app::features::common
