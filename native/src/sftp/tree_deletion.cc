#include "native/src/sftp/tree_deletion.h"

#include <deque>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/name_reply.h"
#include "native/src/sftp/remote_directory.h"
#include "native/src/sftp/sftp_pipeline.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

// Requests stay well within the server's channel window (OpenSSH's is 2 MiB) and their small
// answers within ours, so that neither side waits for the other to read while all are in flight.
constexpr size_t kRequestsInFlight = 512;
constexpr size_t kRequestBytesInFlight = 128 << 10;
constexpr size_t kRequestHeader = 13;
// Open folders at once, and directory reads in flight on each: a read's answer may be tens of KiB.
constexpr size_t kFoldersOpen = 8;
constexpr size_t kReadsPerFolder = 2;
// Room for a directory answer; a larger one grows the buffer.
constexpr size_t kAnswerRoom = 256 << 10;
// Deeper folders than this are taken for a loop on the server.
constexpr int kDeepestDelete = 256;
constexpr size_t kNone = static_cast<size_t>(-1);

class TreeDeletion {
 public:
  TreeDeletion(SftpSession& session, std::string shownTop)
      : pipeline_(session, kAnswerRoom), shownTop_(std::move(shownTop)) {}

  void run(const std::string& raw) {
    // Gathered, so that a tunnel client gets a few large pieces rather than one per request.
    pipeline_.hold();
    addFolder(raw, kNone, 0);
    askMore();
    while (!asked_.empty()) {
      const auto reply = pipeline_.nextReply();
      const Request request = takeAnswered(asked_, reply.id);
      bytesInFlight_ -= request.bytes;
      take(request, reply);
      askMore();
    }
    if (failure_) throw core::NativeErrorException(*failure_);
    if (!removed_) throw core::NativeErrorException("Cannot delete " + shownTop_);
  }

 private:
  struct Folder {
    std::string raw;
    size_t parent = kNone;  // kNone: the top
    int depth = 0;
    std::string handle;  // while open
    size_t reads = 0;    // directory reads in flight
    bool ended = false;  // a read answered "end of directory"
    bool named = false;  // the server's own name was checked
    bool listed = false;
    std::vector<ServerEntry> entries;
    size_t left = 0;  // what is in it and not removed yet
  };
  enum class Kind { realPath, open, read, close, remove, removeDirectory };
  struct Request {
    Kind kind;
    size_t folder;     // the folder it is on, or for a file's removal the folder holding it
    std::string path;  // of a file's removal
    size_t bytes;
  };
  struct Removal {
    size_t folder;
    std::string path;  // empty: the folder itself
  };

  void fail(std::string text) {
    if (!failure_) failure_ = std::move(text);
  }

  // `names`: the bytes of the names and handles the request carries.
  void ask(uint32_t id, Kind kind, size_t folder, std::string path, size_t names) {
    const size_t bytes = names + kRequestHeader;
    bytesInFlight_ += bytes;
    asked_.emplace(id, Request{kind, folder, std::move(path), bytes});
  }

  bool roomForMore() const {
    return !failure_ && asked_.size() < kRequestsInFlight && bytesInFlight_ < kRequestBytesInFlight;
  }

  void addFolder(const std::string& raw, size_t parent, int depth) {
    if (depth > kDeepestDelete) {
      fail("Refusing to delete " + shownTop_ + ": its folders go deeper than " +
           std::to_string(kDeepestDelete) + " levels");
      return;
    }
    Folder& folder = folders_.emplace_back();
    folder.raw = raw;
    folder.parent = parent;
    folder.depth = depth;
    toOpen_.push_back(folders_.size() - 1);
  }

  // Removals first, so that what was listed goes before more is listed.
  void askMore() {
    while (roomForMore()) {
      if (!toRemove_.empty()) {
        Removal removal = std::move(toRemove_.front());
        toRemove_.pop_front();
        if (removal.path.empty()) {
          const std::string& raw = folders_[removal.folder].raw;
          ask(pipeline_.sendRemoveDirectory(raw), Kind::removeDirectory, removal.folder, {},
              raw.size());
        } else {
          const uint32_t id = pipeline_.sendRemove(removal.path);
          const size_t bytes = removal.path.size();
          ask(id, Kind::remove, removal.folder, std::move(removal.path), bytes);
        }
      } else if (!toOpen_.empty() && open_ < kFoldersOpen) {
        const size_t index = toOpen_.front();
        toOpen_.pop_front();
        const std::string& raw = folders_[index].raw;
        // The server's own name for the folder tells a folder that contains itself.
        ask(pipeline_.sendRealPath(raw), Kind::realPath, index, {}, raw.size());
        ask(pipeline_.sendOpenDirectory(raw), Kind::open, index, {}, raw.size());
        ++open_;
      } else {
        break;
      }
    }
    pipeline_.flush();
  }

  void read(size_t index) {
    Folder& folder = folders_[index];
    while (!failure_ && !folder.ended && folder.reads < kReadsPerFolder) {
      ask(pipeline_.sendReaddir(folder.handle), Kind::read, index, {}, folder.handle.size());
      ++folder.reads;
    }
    if (folder.reads > 0) return;
    // Every read answered: the handle is closed also after a failure, so that none stays open.
    ask(pipeline_.sendClose(folder.handle), Kind::close, index, {}, folder.handle.size());
    folder.listed = folder.ended;
  }

  void take(const Request& request, const SftpPipeline::Reply& reply) {
    const bool named = request.kind == Kind::realPath || request.kind == Kind::read;
    if (reply.isData || reply.isAttributes() || (reply.isHandle() && request.kind != Kind::open) ||
        (reply.isName() && !named)) {
      throw core::NativeErrorException("The SFTP server sent a malformed answer");
    }
    Folder& folder = folders_[request.folder];
    const std::string shown = text::displayName(folder.raw);
    switch (request.kind) {
      case Kind::realPath: {
        std::string key = folder.raw;
        if (reply.isName()) {
          auto names = parseNameReply(reply.body);
          if (!names.empty()) key = std::move(names.front().name);
        }
        if (!visited_.insert(key).second) {
          fail("Refusing to delete " + shownTop_ + ": the folder " + shown + " contains itself");
        }
        folder.named = true;
        break;
      }
      case Kind::open:
        if (!reply.isHandle()) {
          --open_;
          fail(statusFailure("Cannot open the remote directory " + shown, reply));
          return;
        }
        folder.handle = reply.handle;
        read(request.folder);
        break;
      case Kind::read:
        --folder.reads;
        if (reply.isName()) {
          appendChildEntries(reply.body, shown, folder.entries);
        } else if (reply.status == SSH_FX_EOF) {
          folder.ended = true;
        } else {
          fail(statusFailure("Cannot read the remote directory " + shown, reply));
        }
        read(request.folder);
        break;
      case Kind::close:
        --open_;
        break;
      case Kind::remove:
        if (reply.status != SSH_FX_OK) {
          fail(statusFailure("Cannot delete " + text::displayName(request.path), reply));
          return;
        }
        emptied(request.folder);
        return;
      case Kind::removeDirectory:
        if (reply.status != SSH_FX_OK) {
          fail(statusFailure("Cannot delete the directory " + shown, reply));
          return;
        }
        if (folder.parent == kNone) {
          removed_ = true;
        } else {
          emptied(folder.parent);
        }
        return;
    }
    if (folder.named && folder.listed && !failure_) removeEntries(request.folder);
  }

  // Sends what the folder holds on its way: its files to be removed, its folders to be listed.
  void removeEntries(size_t index) {
    folders_[index].listed = false;
    const auto entries = std::move(folders_[index].entries);
    for (const auto& entry : entries) {
      const std::string child = joinRemotePath(folders_[index].raw, entry.name);
      // The listing's types are those of the entries themselves: a link to a directory is a link.
      if (entry.isDirectory()) {
        addFolder(child, index, folders_[index].depth + 1);
      } else {
        toRemove_.push_back({index, child});
      }
      ++folders_[index].left;
    }
    if (folders_[index].left == 0) toRemove_.push_back({index, {}});
  }

  // One thing in the folder was removed.
  void emptied(size_t index) {
    if (--folders_[index].left == 0) toRemove_.push_back({index, {}});
  }

  SftpPipeline pipeline_;
  std::string shownTop_;
  std::deque<Folder> folders_;
  std::deque<size_t> toOpen_;
  std::deque<Removal> toRemove_;
  std::unordered_map<uint32_t, Request> asked_;
  size_t bytesInFlight_ = 0;
  size_t open_ = 0;
  std::set<std::string> visited_;
  std::optional<std::string> failure_;
  bool removed_ = false;
};

}  // namespace

void removeRemoteTree(SftpSession& session, const std::string& raw, const std::string& shown) {
  TreeDeletion(session, shown).run(raw);
}

}  // namespace torvane::native::sftp
