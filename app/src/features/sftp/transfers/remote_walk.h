// What a drag of a remote entry transfers: the file itself, or every file below the folder.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/remote_files.h"
#include "app/src/features/sftp/transfers/transfer_enqueue.h"

namespace torvane::app::features::sftp {

// The native core lists a link to a folder as a folder, so a link back to a parent would lead a
// walk round for ever: a walk fails past these.
inline constexpr int kDeepestRemoteWalk = 64;
inline constexpr std::size_t kMostRemoteWalkEntries = 100'000;
// Folder listings a walk keeps in flight: each its own call to the native core, on a session of
// its own (the pool keeps about as many for reuse).
inline constexpr std::size_t kRemoteWalkListingsInFlight = 8;

// Told, once a walk has ended, what it left out for the user to know, as one text.
using PassedOverReport = std::function<void(std::string)>;

// A file gives itself (its name as the relative path); a folder gives its files depth first, in
// the listings' order, relative to the folder's parent, with several folders listed at once.
// Entries that do not lie inside the folder listed, or that were met before, are passed over. So
// are, and told to `report`, the symbolic links inside the folder (followed, they could lead out of
// it, as a server's own copy does not follow them either), the folders below it that cannot be
// listed, the entries whose names a local file cannot take and the names a listing held that no
// file of a folder can have: what can be read is transferred. Relative paths are of the server's
// own names (see remote_name_forms.h). A failed listing of the folder itself, or a folder or file
// whose own name a local file cannot take, fails the whole walk.
async::Future<std::vector<SourceFile>> expandRemoteEntry(std::shared_ptr<RemoteFiles> remote,
                                                         RemoteFileEntry entry,
                                                         PassedOverReport report = {});

}  // namespace torvane::app::features::sftp
