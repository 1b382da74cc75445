// Planning the transfers of a drop between the local pane and the remote browser: what a dragged
// entry stands for, the folders to make at the destination and one queue item per file.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/transfer_item.h"
#include "platform/async/future.h"

namespace torvane::app::features::sftp {

struct SourceFile {
  // Where the file is now: a local path from the local pane, a remote one from the browser.
  std::string sourcePath;
  // Relative to the folder holding the dragged entry, "/"-separated: it begins with the dragged
  // entry's own name, and is just the file's name for a dragged file. Its names are as the
  // destination takes them (remote_name_forms.h): a server's own for a download, the native
  // core's form of the local ones for an upload.
  std::string relativePath;
  int64_t size = 0;

  // The first segment of the relative path: the dragged entry's name.
  std::string topName() const;

  bool operator==(const SourceFile&) const = default;
};

// What a dragged entry stands for, listed only when the drop's receiver asks, once per drop.
using SourceProducer = std::function<async::Future<std::vector<SourceFile>>()>;

// A row of the local pane on its way to the remote browser, and the other way round.
struct LocalDragPayload {
  SourceProducer producer;
};
struct RemoteDragPayload {
  SourceProducer producer;
};

enum class ConflictChoice { overwriteAll, skipExisting, cancel };

// "ConflictChoice.overwriteAll"…
std::string printed(ConflictChoice choice);

// The folders the sources' relative paths pass through, each once: shallower ones first, then
// by text, so that every folder comes after its parents.
std::vector<std::string> destSubdirs(const std::vector<SourceFile>& sources);

// The top names under `destination` that unfinished items of `direction` write: a name already
// queued clashes as one already there does.
std::set<std::string> queuedNames(const std::vector<TransferItem>& items,
                                  const std::string& destination, TransferDirection direction);

// One queued item per source, each with a fresh transfer id, in source order; nothing for
// `cancel`, and under `skipExisting` nothing (and no id) for a source whose top name exists.
// The target is the destination, "/" and the relative path, joined as plain text.
std::vector<TransferItem> buildTransferItems(ConflictChoice choice, const std::string& destination,
                                             TransferDirection direction,
                                             const std::set<std::string>& existingNames,
                                             const std::vector<SourceFile>& sources);

}  // namespace torvane::app::features::sftp
