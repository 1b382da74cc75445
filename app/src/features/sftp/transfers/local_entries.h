// The local file system as the local pane shows it and drags it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/transfer_enqueue.h"
#include "platform/async/future.h"

namespace torvane::app::features::sftp {

struct LocalEntry {
  std::string name;
  std::string path;
  // A link that leads to a folder counts as a folder.
  bool isDir = false;
  // Of what the entry leads to; 0 for folders.
  int64_t size = 0;

  bool operator==(const LocalEntry&) const = default;
};

// One level of the folder, links followed: folders first, then the rest, each by lower-cased
// name. An entry whose target cannot be read (a dangling link, no permission) is listed from its
// own status rather than hiding the folder. Fails as the folder's listing fails.
async::Future<std::vector<LocalEntry>> listLocalDir(std::string folder);

// What a drag of the entry transfers: a regular file (or a link to one) is itself; a folder is
// every regular file below it, found without following links, relative to the folder's parent.
// Nothing else is a file to send: a pipe would never end, a link to a folder is no file.
async::Future<std::vector<SourceFile>> expandLocalEntry(LocalEntry entry);

}  // namespace torvane::app::features::sftp
