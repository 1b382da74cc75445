#include "app/src/features/sftp/transfers/remote_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/src/features/sftp/transfers/listed_children.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/features/sftp/transfers/remote_name_forms.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {
namespace {

struct Listing {
  wire::List<RemoteFileEntry> entries;
  std::vector<std::string> leftOut;
  std::exception_ptr unreadable;
};

struct Walk {
  std::shared_ptr<RemoteFiles> remote;
  std::string base;
  std::string top;
  // The folders' listings by their normalized paths, as they came.
  std::map<std::string, Listing> listings;
  std::vector<SourceFile> found;
  std::set<std::string> visited;
  std::size_t entries = 0;
  // One line per entry left out, for the user.
  std::vector<std::string> passedOver;
};

// The entry's own mode, as the native core gives it, says a link.
bool isSymbolicLink(const RemoteFileEntry& entry) {
  return entry.permissions() && (*entry.permissions() & S_IFMT) == S_IFLNK;
}

async::GenericFailure tooManyEntries(const Walk& state) {
  // TRANSLATORS: %1 is the path of the folder on the VM being transferred, %2 the most files and
  // folders a transfer takes.
  return async::GenericFailure(ui::compose(ui::tr("%1 holds more than %2 entries."),
                                           {state.top, std::to_string(kMostRemoteWalkEntries)}));
}

// Lists the folders the walk may descend into, several at once: over a slow tunnel a deep tree
// listed one folder after another spends most of its time waiting. It stops asking once the
// listings hold more entries than a walk may, or below the deepest folder a walk enters.
class FolderListings {
 public:
  explicit FolderListings(std::shared_ptr<Walk> state) : state_(std::move(state)) {}

  async::Future<void> listFrom(std::string top) {
    requested_.insert(normalizedPath(top));
    waiting_.push_back({std::move(top), 0});
    while (!waiting_.empty() || inFlight_ > 0) {
      while (inFlight_ < kRemoteWalkListingsInFlight && !waiting_.empty()) {
        ask(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      if (inbox_->arrived.empty()) {
        inbox_->wake = async::Completer<void>();
        co_await inbox_->wake->future();
      }
      std::deque<Arrival> arrived = std::exchange(inbox_->arrived, {});
      for (Arrival& arrival : arrived) take(std::move(arrival));
    }
  }

 private:
  struct Folder {
    std::string path;
    int depth;
  };
  struct Arrival {
    Folder folder;
    async::Future<wire::List<RemoteFileEntry>> listing;
  };

  // What the listings' callbacks hand over.
  struct Inbox {
    std::deque<Arrival> arrived;
    std::optional<async::Completer<void>> wake;  // while the walk waits for an arrival
  };

  void ask(Folder folder) {
    ++inFlight_;
    state_->remote->listDir(folder.path)
        .then([inbox = inbox_, folder](const async::Future<wire::List<RemoteFileEntry>>& done) {
          inbox->arrived.push_back({folder, done});
          if (auto wake = std::exchange(inbox->wake, std::nullopt)) wake->complete();
        });
  }

  void take(Arrival arrival) {
    --inFlight_;
    const Folder& folder = arrival.folder;
    Listing& listing = state_->listings[normalizedPath(folder.path)];
    if (arrival.listing.hasError()) {
      if (folder.depth == 0) std::rethrow_exception(arrival.listing.error());
      listing.unreadable = arrival.listing.error();
      return;
    }
    ListedChildren listed = listedChildren(arrival.listing.value());
    listing.entries = std::move(listed.children);
    listing.leftOut = std::move(listed.leftOut);
    entries_ += listing.entries->size();
    if (entries_ > kMostRemoteWalkEntries) {
      waiting_.clear();
      return;
    }
    if (folder.depth >= kDeepestRemoteWalk) return;
    for (const RemoteFileEntry& entry : *listing.entries) {
      if (!entry.isDir || isSymbolicLink(entry) || !liesInside(entry.path, folder.path)) continue;
      if (!requested_.insert(normalizedPath(entry.path)).second) continue;
      waiting_.push_back({entry.path, folder.depth + 1});
    }
  }

  std::shared_ptr<Walk> state_;
  std::deque<Folder> waiting_;
  std::set<std::string> requested_;
  std::size_t inFlight_ = 0;
  std::size_t entries_ = 0;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
// The local names of a relative path's shown segments; none when one cannot be held locally.
std::optional<std::string> localRelativePath(std::string_view shown) {
  std::string local;
  for (size_t at = 0; at <= shown.size();) {
    const size_t slash = std::min(shown.find('/', at), shown.size());
    const std::optional<std::string> name = localNameFor(shown.substr(at, slash - at));
    if (!name) return std::nullopt;
    local = posixJoin(local, *name);
    at = slash + 1;
  }
  return local;
}

// Goes through the listings depth first, in their order, as a walk listing one folder after
// another would.
void walk(Walk& state, const std::string& folder, int depth) {
  if (depth > kDeepestRemoteWalk) {
    throw async::GenericFailure(ui::compose(
        // TRANSLATORS: %1 is the path of the folder on the VM being transferred, %2 the most levels
        // of folders a transfer goes down.
        ui::tr("%1 goes deeper than %2 folders; a link inside it may lead back to a folder above "
               "it."),
        {state.top, std::to_string(kDeepestRemoteWalk)}));
  }
  const auto listed = state.listings.find(normalizedPath(folder));
  // Left unlisted only once the listings held too many entries.
  if (listed == state.listings.end()) throw tooManyEntries(state);
  const Listing& listing = listed->second;
  if (listing.unreadable) {
    // TRANSLATORS: One line of the list of what a transfer left out: %1 is the path of a folder on
    // the VM, %2 the error message of why it could not be listed.
    state.passedOver.push_back(ui::compose(ui::tr("%1 (could not be read: %2)"),
                                           {folder, async::printedForm(listing.unreadable)}));
    return;
  }
  if (!listing.leftOut.empty()) state.passedOver.push_back(leftOutNotice(folder, listing.leftOut));
  for (const RemoteFileEntry& entry : *listing.entries) {
    if (++state.entries > kMostRemoteWalkEntries) throw tooManyEntries(state);
    if (!liesInside(entry.path, folder)) continue;
    if (!state.visited.insert(normalizedPath(entry.path)).second) continue;
    if (isSymbolicLink(entry)) {
      state.passedOver.push_back(
          // TRANSLATORS: One line of the list of what a transfer left out: %1 is the path of a
          // symbolic link on the VM.
          ui::compose(ui::tr("%1 (a symbolic link, not followed)"), {entry.path}));
      continue;
    }
    if (!localNameFor(entry.name)) {
      state.passedOver.push_back(
          // TRANSLATORS: %1 is the remote path of a file or folder left out of a download.
          ui::compose(ui::tr("%1 (its name cannot be a local file name)"), {entry.path}));
      continue;
    }
    if (entry.isDir) {
      walk(state, entry.path, depth + 1);
      continue;
    }
    const std::optional<std::string> shown = relativeTo(entry.path, state.base);
    const std::optional<std::string> relative = shown ? localRelativePath(*shown) : std::nullopt;
    if (!relative) continue;
    state.found.push_back({entry.path, *relative, signedCount(entry.size)});
  }
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

async::Future<std::vector<SourceFile>> expandFolder(std::shared_ptr<RemoteFiles> remote,
                                                    RemoteFileEntry folder,
                                                    PassedOverReport report) {
  requireLocalName(lastSegment(folder.path));
  auto state = std::make_shared<Walk>();
  state->remote = std::move(remote);
  state->base = posixParent(folder.path);
  state->top = folder.path;
  state->visited.insert(normalizedPath(folder.path));
  FolderListings listings(state);
  co_await listings.listFrom(folder.path);
  walk(*state, folder.path, 0);
  if (!state->passedOver.empty() && report) {
    // TRANSLATORS: %1 is the path of the folder on the VM being transferred, %2 the list of what
    // was left out, one line each.
    report(ui::compose(ui::tr("Left out of the transfer of %1:\n%2"),
                       {folder.path, joinedLines(state->passedOver)}));
  }
  co_return std::move(state->found);
}

}  // namespace

async::Future<std::vector<SourceFile>> expandRemoteEntry(std::shared_ptr<RemoteFiles> remote,
                                                         RemoteFileEntry entry,
                                                         PassedOverReport report) {
  if (!entry.isDir) {
    try {
      return async::Future<std::vector<SourceFile>>::ready(
          {{entry.path, requireLocalName(lastSegment(entry.name)), signedCount(entry.size)}});
    } catch (...) {
      return async::Future<std::vector<SourceFile>>::failed(std::current_exception());
    }
  }
  return expandFolder(std::move(remote), std::move(entry), std::move(report));
}

}  // namespace torvane::app::features::sftp
