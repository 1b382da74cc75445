/*
 * Plans a drop as plain text: splitting relative paths into segments, the folders they pass
 * through, the top names unfinished queue items write under a destination, and one item per source
 * with a fresh id. Nothing here touches a file system.
 */
#include "app/src/features/sftp/transfers/transfer_enqueue.h"

#include <algorithm>

#include "app/src/features/sftp/transfers/transfer_id.h"

namespace torvane::app::features::sftp {
namespace {

// Splits at every "/", keeping empty segments: "a//b" gives "a", "", "b", and "" gives one empty
// segment.
std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type slash = path.find('/', start);
    // For the last segment slash is npos, so the count runs past the end and substr takes the
    // rest.
    segments.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

}  // namespace

std::string SourceFile::topName() const {
  // With no "/", find gives npos and the whole path is the top name.
  return relativePath.substr(0, relativePath.find('/'));
}

std::string printed(ConflictChoice choice) {
  switch (choice) {
    case ConflictChoice::overwriteAll:
      return "ConflictChoice.overwriteAll";
    case ConflictChoice::skipExisting:
      return "ConflictChoice.skipExisting";
    case ConflictChoice::cancel:
      return "ConflictChoice.cancel";
  }
  // Reached only for a value outside the enumerators.
  return "ConflictChoice.unknown";
}

std::vector<std::string> destSubdirs(const std::vector<SourceFile>& sources) {
  std::set<std::pair<size_t, std::string>> folders;
  for (const SourceFile& source : sources) {
    const std::vector<std::string> segments = segmentsOf(source.relativePath);
    std::string folder;
    // The last segment is the file, so "top/sub/f.txt" adds (1, "top") and (2, "top/sub"); the set
    // drops repeats and orders by depth, then text.
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
      folder += (i == 0 ? "" : "/") + segments[i];
      folders.emplace(i + 1, folder);
    }
  }
  std::vector<std::string> ordered;
  ordered.reserve(folders.size());
  for (const auto& [depth, folder] : folders) ordered.push_back(folder);
  return ordered;
}

std::set<std::string> queuedNames(const std::vector<TransferItem>& items,
                                  const std::string& destination, TransferDirection direction) {
  // The trailing "/" keeps destination "/dat" from matching "/data/x"; a target that is just the
  // prefix has no name and is skipped.
  const std::string prefix = destination + "/";
  std::set<std::string> names;
  for (const TransferItem& item : items) {
    if (item.direction != direction || !item.unfinished()) continue;
    const std::string& target = item.target();
    if (!target.starts_with(prefix) || target.size() == prefix.size()) continue;
    const std::string below = target.substr(prefix.size());
    // "/dest/top/sub/f" under "/dest" gives "top".
    names.insert(below.substr(0, below.find('/')));
  }
  return names;
}

std::vector<TransferItem> buildTransferItems(ConflictChoice choice, const std::string& destination,
                                             TransferDirection direction,
                                             const std::set<std::string>& existingNames,
                                             const std::vector<SourceFile>& sources) {
  std::vector<TransferItem> items;
  if (choice == ConflictChoice::cancel) return items;
  for (const SourceFile& source : sources) {
    // Only the top name is compared, so a whole dragged folder is skipped when its name exists,
    // not file by file.
    if (choice == ConflictChoice::skipExisting && existingNames.contains(source.topName())) {
      continue;
    }
    const std::string target = destination + "/" + source.relativePath;
    TransferItem item;
    // An id is taken only for an item that is kept.
    item.id = nextTransferId();
    item.direction = direction;
    item.localPath = direction == TransferDirection::upload ? source.sourcePath : target;
    item.remotePath = direction == TransferDirection::upload ? target : source.sourcePath;
    item.size = source.size;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace torvane::app::features::sftp
