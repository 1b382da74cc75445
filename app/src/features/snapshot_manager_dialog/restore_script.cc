#include "app/src/features/snapshot_manager_dialog/restore_script.h"

namespace torvane::app {

std::string restoreScript(const RestoreScriptValues& v) {
  const std::string zone = " --zone=" + v.zone;
  return "# 1. Stop the instance\n"
         "gcloud compute instances stop " +
         v.instanceName + zone +
         "\n"
         "\n"
         "# 2. Detach the current boot disk\n"
         "gcloud compute instances detach-disk " +
         v.instanceName +
         " \\\n"
         "  --disk=" +
         v.sourceDisk + zone +
         "\n"
         "\n"
         "# 3. Attach the restored disk\n"
         "gcloud compute instances attach-disk " +
         v.instanceName +
         " \\\n"
         "  --disk=" +
         v.newDisk + zone +
         " --boot\n"
         "\n"
         "# 4. Start the instance\n"
         "gcloud compute instances start " +
         v.instanceName + zone +
         "\n"
         "\n"
         "# 5. (Optional) Delete the old disk once the restored VM works.\n"
         "#    Left commented out so that running this script never deletes data:\n"
         "# gcloud compute disks delete " +
         v.sourceDisk + zone + " --quiet";
}

}  // namespace torvane::app
