/*
 * Maps a status to its chip's label in the active language: RUNNING, STOPPED and SUSPENDED each
 * get their own word, translated in the "instance status" context, and any other value gets the
 * "All" label.
 */
#include "app/src/features/resource_tree/status_words.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::resource_tree {

std::string statusChipLabel(std::string_view status) {
  if (status == "RUNNING") return ui::trc("instance status", "RUNNING");
  if (status == "STOPPED") return ui::trc("instance status", "STOPPED");
  if (status == "SUSPENDED") return ui::trc("instance status", "SUSPENDED");
  return ui::tr("All");
}

}  // namespace torvane::app::features::resource_tree
