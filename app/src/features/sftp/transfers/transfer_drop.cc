/*
 * Turns a drop into queued transfers in a fixed order: every source's relative path is checked
 * first, then the names already at the destination are gathered (a local folder read for a
 * download, a remote listing for an upload) and merged with the top names that unfinished queue
 * items write there. The user is asked once, and only while the view is shown, what to do about
 * clashing top names. The folders are then made parents first and the items built and enqueued, so
 * an early failure leaves nothing made.
 */
#include "app/src/features/sftp/transfers/transfer_drop.h"

#include <filesystem>
#include <set>
#include <utility>

#include "app/src/features/sftp/transfers/listed_children.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

// Every source is checked before anything is listed or made, so one bad path fails the whole drop
// with nothing written.
void requireContained(const std::vector<SourceFile>& sources) {
  for (const SourceFile& source : sources) {
    if (!isContainedRelativePath(source.relativePath)) {
      throw async::GenericFailure(ui::compose(
          // TRANSLATORS: %1 is the path of a dragged file, relative to the folder it was dragged
          // from.
          ui::tr("Refusing to transfer \"%1\": its path would lead outside the destination "
                 "folder."),
          {source.relativePath}));
    }
  }
}

std::set<std::string> localNames(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // A destination that is missing or cannot be checked gives no names, so nothing clashes with it.
  if (!fs::is_directory(folder, ec)) return names;
  try {
    // The iterator without an error code throws on a read failure, which is rethrown as a
    // GenericFailure with the system's text.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
  } catch (const fs::filesystem_error& error) {
    throw async::GenericFailure(error.what());
  }
  return names;
}

async::Future<std::set<std::string>> existingNames(std::shared_ptr<RemoteFiles> remote,
                                                   std::string destination,
                                                   TransferDirection direction) {
  if (direction == TransferDirection::download) co_return localNames(destination);
  // A failed remote listing fails the drop here, before any question is asked or folder made.
  const wire::List<RemoteFileEntry> listing = co_await remote->listDir(destination);
  std::set<std::string> names;
  for (const RemoteFileEntry& entry : *listedChildren(listing).children) names.insert(entry.name);
  co_return names;
}

void makeLocalFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    throw async::GenericFailure(
        // TRANSLATORS: %1 is the path of a local folder, %2 the system's reason it could not be
        // made.
        ui::compose(ui::tr("Cannot create the folder %1: %2"), {path, ec.message()}));
  }
}

}  // namespace

async::Future<void> handleDrop(DropHandling handling, std::string destination,
                               TransferDirection direction, std::vector<SourceFile> sources) {
  // An empty drop lists nothing and asks nothing.
  if (sources.empty()) co_return;
  requireContained(sources);

  std::set<std::string> existing = co_await existingNames(handling.remote, destination, direction);
  // Read after the listing: what was queued while it was read counts.
  existing.merge(queuedNames(handling.queued(), destination, direction));
  std::set<std::string> clashing;
  for (const SourceFile& source : sources) {
    if (existing.contains(source.topName())) clashing.insert(source.topName());
  }

  // Without a clash, or with the view hidden, no question is asked and every source goes.
  ConflictChoice choice = ConflictChoice::overwriteAll;
  if (!clashing.empty() && handling.viewShown()) {
    const std::optional<ConflictChoice> answer = co_await handling.askConflict(clashing.size());
    // A dismissed question counts as cancel.
    choice = answer.value_or(ConflictChoice::cancel);
  }
  if (choice == ConflictChoice::cancel) co_return;

  // destSubdirs puts parents first, so each remote makeDir finds its parent already made; for
  // "a/b/f" it is "a", then "a/b".
  for (const std::string& folder : destSubdirs(sources)) {
    const std::string path = destination + "/" + folder;
    if (direction == TransferDirection::download) {
      makeLocalFolder(path);
      continue;
    }
    try {
      co_await handling.remote->makeDir(path);
    } catch (...) {
      // It may be there already; a folder that is really missing fails its files' uploads.
    }
  }

  std::vector<TransferItem> items =
      buildTransferItems(choice, destination, direction, existing, sources);
  // The view is checked again after the awaits: when it has closed meanwhile, the folders stay
  // made but nothing is queued.
  if (handling.viewShown() && !items.empty()) handling.enqueue(std::move(items));
}

}  // namespace torvane::app::features::sftp
