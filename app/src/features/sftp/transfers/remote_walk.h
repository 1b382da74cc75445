// What a drag of a remote entry transfers: the file itself, or every file below the folder.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/features/sftp/transfers/transfer_enqueue.h"

namespace torvane::app {

// The native core lists a link to a folder as a folder, so a link back to a parent would lead a
// walk round for ever: a walk fails past these.
inline constexpr int kDeepestRemoteWalk = 64;
inline constexpr std::size_t kMostRemoteWalkEntries = 100'000;

// A file gives itself (its name as the relative path); a folder gives its files depth first, in
// the listings' order, relative to the folder's parent. Entries that do not lie inside the folder
// listed, or that were met before, are passed over. A failed listing fails the whole walk.
async::Future<std::vector<SourceFile>> expandRemoteEntry(std::shared_ptr<RemoteFiles> remote,
                                                         RemoteFileEntry entry);

}  // namespace torvane::app
