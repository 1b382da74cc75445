#include "app/src/features/sftp/transfers/remote_walk.h"

#include <set>
#include <string>
#include <utility>

#include "app/src/features/sftp/transfers/posix_paths.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app {
namespace {

struct Walk {
  std::shared_ptr<RemoteFiles> remote;
  std::string base;
  std::string top;
  std::vector<SourceFile> found;
  std::set<std::string> visited;
  std::size_t entries = 0;
};

async::Future<void> walk(std::shared_ptr<Walk> state, std::string folder, int depth) {
  if (depth > kDeepestRemoteWalk) {
    throw async::GenericFailure(ui::compose(
        ui::tr("%1 goes deeper than %2 folders; a link inside it may lead back to a folder above "
               "it."),
        {state->top, std::to_string(kDeepestRemoteWalk)}));
  }
  const wire::List<RemoteFileEntry> listing = co_await state->remote->listDir(folder);
  for (const RemoteFileEntry& entry : *listing) {
    if (++state->entries > kMostRemoteWalkEntries) {
      throw async::GenericFailure(
          ui::compose(ui::tr("%1 holds more than %2 entries."),
                      {state->top, std::to_string(kMostRemoteWalkEntries)}));
    }
    if (!liesInside(entry.path, folder)) continue;
    if (!state->visited.insert(normalizedPath(entry.path)).second) continue;
    if (entry.isDir) {
      co_await walk(state, entry.path, depth + 1);
      continue;
    }
    const std::optional<std::string> relative = relativeTo(entry.path, state->base);
    if (!relative) continue;
    state->found.push_back({entry.path, *relative, signedCount(entry.size)});
  }
}

async::Future<std::vector<SourceFile>> expandFolder(std::shared_ptr<RemoteFiles> remote,
                                                    RemoteFileEntry folder) {
  auto state = std::make_shared<Walk>();
  state->remote = std::move(remote);
  state->base = posixParent(folder.path);
  state->top = folder.path;
  state->visited.insert(normalizedPath(folder.path));
  co_await walk(state, folder.path, 0);
  co_return std::move(state->found);
}

}  // namespace

async::Future<std::vector<SourceFile>> expandRemoteEntry(std::shared_ptr<RemoteFiles> remote,
                                                         RemoteFileEntry entry) {
  if (!entry.isDir) {
    return async::Future<std::vector<SourceFile>>::ready(
        {{entry.path, lastSegment(entry.name), signedCount(entry.size)}});
  }
  return expandFolder(std::move(remote), std::move(entry));
}

}  // namespace torvane::app
