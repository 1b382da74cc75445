/*
 * Builds the restore commands as one text: an optional warning, four numbered steps and a
 * commented-out fifth. Each command goes through shellLine, so every value stays one shell word
 * however it is spelled.
 */
#include "app/src/features/snapshot_manager_dialog/restore_script.h"

#include <vector>

#include "torvane/schema/shell_words.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

using schema::shellLine;

// `gcloud compute WORDS...` for the VM's zone and project.
std::string gcloudLine(const RestoreScriptValues& v, std::vector<std::string> words) {
  // The call words go first and the zone and project flags last, so "instances stop vm-1" becomes
  // "gcloud compute instances stop vm-1 --zone=… --project=…".
  words.insert(words.begin(), {"gcloud", "compute"});
  words.push_back("--zone=" + v.zone);
  words.push_back("--project=" + v.projectId);
  return shellLine(words);
}

// A disk command on the VM, its disk on a line of its own.
std::string diskLine(const RestoreScriptValues& v, const char* verb, const std::string& disk,
                     bool boot) {
  std::vector<std::string> rest{"--disk=" + disk, "--zone=" + v.zone, "--project=" + v.projectId};
  // Only the attach step passes true, so the detach command never carries --boot.
  if (boot) rest.push_back("--boot");
  // A backslash-newline and two spaces continue the command, keeping the disk flags on their own
  // shell line.
  return shellLine({"gcloud", "compute", "instances", verb, v.instanceName}) + " \\\n  " +
         shellLine(rest);
}

}  // namespace

std::string restoreScript(const RestoreScriptValues& v) {
  // Both boot and unknown count as boot, so only a disk known to be a data disk is reattached
  // without --boot.
  const bool boot = v.sourceIs != SnapshottedDisk::data;
  std::string script;
  if (v.sourceIs == SnapshottedDisk::unknown) {
    script +=
        "# The VM's boot disk could not be read: these commands take the snapshot's disk for it.\n"
        "\n";
  }
  // The fifth command is prefixed with "# " so pasting the whole text never runs it; --quiet is
  // added after shellLine, outside its quoting.
  return script + "# 1. Stop the instance\n" +
         gcloudLine(v, {"instances", "stop", v.instanceName}) + "\n\n" +
         (boot ? "# 2. Detach the current boot disk\n" : "# 2. Detach the data disk\n") +
         diskLine(v, "detach-disk", v.sourceDisk, false) + "\n\n" +
         (boot ? "# 3. Attach the restored disk as the boot disk\n"
               : "# 3. Attach the restored disk in its place\n") +
         diskLine(v, "attach-disk", v.newDisk, boot) + "\n\n" + "# 4. Start the instance\n" +
         gcloudLine(v, {"instances", "start", v.instanceName}) + "\n\n" +
         "# 5. (Optional) Delete the old disk once the restored VM works.\n"
         "#    Left commented out so that running this script never deletes data:\n"
         "# " +
         gcloudLine(v, {"disks", "delete", v.sourceDisk}) + " --quiet";
}

}  // namespace torvane::app::features::snapshot_manager_dialog
