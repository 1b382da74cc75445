/*
 * Splits a folder's listing into the entries that are kept as children and the names of entries
 * flagged as left out, and words the notice about those names. The notice's list is built here,
 * while the singular or plural sentence is chosen by the left-out count.
 */
#include "app/src/features/sftp/transfers/listed_children.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {

ListedChildren listedChildren(const wire::List<RemoteFileEntry>& listing) {
  ListedChildren parts;
  std::vector<RemoteFileEntry> children;
  for (const RemoteFileEntry& entry : *listing) {
    if (entry.leftOut) {
      parts.leftOut.push_back(entry.name);
    } else {
      children.push_back(entry);
    }
  }
  // When nothing was left out, the given listing is returned as it is; otherwise a new list is
  // made of the kept entries, in listing order.
  parts.children = parts.leftOut.empty() ? listing : wire::makeList(std::move(children));
  return parts;
}

std::string leftOutNotice(const std::string& folder, const std::vector<std::string>& leftOut) {
  if (leftOut.empty()) return {};
  std::string names;
  // Each name gets quotes, and every name after the first is preceded by a comma: {"a", "b"} gives
  // "\"a\", \"b\"".
  for (const std::string& name : leftOut) names += (names.empty() ? "\"" : ", \"") + name + "\"";
  return ui::compose(
      // TRANSLATORS: %1 is a remote folder, %2 the names its server listed, each in quotes.
      ui::trn("The server also listed %2 in %1, a name no file of a folder can have; it was left "
              "out.",
              "The server also listed %2 in %1, names no file of a folder can have; they were left "
              "out.",
              leftOut.size()),
      {folder, names});
}

}  // namespace torvane::app::features::sftp
