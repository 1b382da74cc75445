/*
 * Lists, creates and deletes directories on the server over one SFTP session. Directory reads go
 * through an SftpPipeline: readServerEntries sends one READDIR at a time and hands each NAME
 * answer to appendChildEntries, which keeps the names that can be a child and collects the others.
 * listRemoteDirectory then finds which links lead to directories, drops this application's part
 * files, turns names into their displayable form and sorts. Each public operation holds
 * session.waitForServer() across its server calls, and deletion checks the path's segments before
 * it sends anything.
 */
#include "native/src/sftp/remote_directory.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/sftp/link_targets.h"
#include "native/src/sftp/name_reply.h"
#include "native/src/sftp/part_files.h"
#include "native/src/sftp/remote_names.h"
#include "native/src/sftp/sftp_pipeline.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/sftp/tree_deletion.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

using Attributes = std::unique_ptr<sftp_attributes_struct, decltype(&sftp_attributes_free)>;
using OpenDirectory = std::unique_ptr<sftp_dir_struct, decltype(&sftp_closedir)>;

// Room for a directory answer; a larger one grows the buffer.
constexpr size_t kAnswerRoom = 256 << 10;

}  // namespace

void appendChildEntries(std::string_view body, const std::string& shown,
                        std::vector<ServerEntry>& entries, std::vector<std::string>* leftOut) {
  // Names failing acceptableRemoteName are never listed; "." and ".." are dropped without a
  // warning, while any other rejected name is logged and, when `leftOut` is given, kept as the
  // server's bytes so the listing can still mention it.
  for (auto& entry : parseNameReply(body)) {
    if (acceptableRemoteName(entry.name)) {
      entries.push_back(std::move(entry));
    } else if (entry.name != "." && entry.name != "..") {
      logging::logWarning("Left a name that cannot be a child out of the listing of " + shown +
                          ": " + text::displayName(entry.name));
      if (leftOut) leftOut->push_back(std::move(entry.name));
    }
  }
}

// Directory reads go through the pipeline, which keeps names whole (libssh cuts them at a NUL).
std::vector<ServerEntry> readServerEntries(SftpSession& session, const std::string& raw,
                                           const std::string& shown,
                                           std::vector<std::string>* leftOut) {
  // The handle is closed by sftp_closedir when this function returns or throws.
  OpenDirectory dir(sftp_opendir(session.sftp(), raw.c_str()), &sftp_closedir);
  if (!dir)
    throw core::NativeErrorException(session.failure("Cannot open the remote directory " + shown));
  SftpPipeline pipeline(session, dir.get(), kAnswerRoom);
  std::vector<ServerEntry> entries;
  while (true) {
    // Only one READDIR is in flight at a time, so the next reply must carry the id just sent; any
    // other id means answers no longer match requests.
    const uint32_t id = pipeline.sendReaddir();
    const auto reply = pipeline.nextReply();
    if (reply.id != id) throw core::NativeErrorException("The SFTP server answered out of turn");
    if (reply.isName()) {
      appendChildEntries(reply.body, shown, entries, leftOut);
    } else if (reply.status == SSH_FX_EOF) {
      return entries;
    } else {
      throw core::NativeErrorException(
          statusFailure("Cannot read the remote directory " + shown, reply));
    }
  }
}

namespace {

std::string lowered(std::string text) {
  // Each char is cast to unsigned char first, since std::tolower is undefined for negative values
  // other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Refuses the root and any path with a "." or ".." segment, which could name another folder.
void requireDeletablePath(const std::string& raw, const std::string& shown) {
  bool anySegment = false;
  // `at <= raw.size()` also checks the segment after the last slash. Example: "/" splits into ""
  // and "", so no segment is non-empty and the root is refused; "/a/../b" throws at "..".
  for (size_t at = 0; at <= raw.size();) {
    // find gives npos when no slash is left; clamping to size() makes the last segment run to the
    // end.
    const size_t slash = std::min(raw.find('/', at), raw.size());
    const std::string segment = raw.substr(at, slash - at);
    if (segment == "." || segment == "..") {
      throw core::NativeErrorException(
          "Refusing to delete " + shown +
          ": a path with \".\" or \"..\" in it may name another folder");
    }
    anySegment = anySegment || !segment.empty();
    at = slash + 1;
  }
  if (!anySegment) throw core::NativeErrorException("Refusing to delete the root directory");
}

}  // namespace

std::vector<RemoteFileEntry> listRemoteDirectory(SftpSession& session, const std::string& path) {
  const std::string raw = serverPath(path);
  // Held across the whole listing, the link lookups included.
  const auto waiting = session.waitForServer();
  std::vector<std::string> leftOut;
  const auto serverEntries = readServerEntries(session, raw, path, &leftOut);
  std::vector<std::string> links;
  for (const auto& found : serverEntries) {
    // Link paths are gathered in listing order; the loop below takes one answer from
    // directoriesBehindLinks per link entry, in that same order.
    if (found.isLink()) links.push_back(joinRemotePath(raw, found.name));
  }
  const auto linkedDirectories = directoriesBehindLinks(session, links);
  auto linkedDirectory = linkedDirectories.begin();
  std::vector<RemoteFileEntry> listing;
  for (const auto& found : serverEntries) {
    // Computed before the part-file skip below, so the iterator advances on every link entry and
    // stays in step.
    const bool directoryBehindLink = found.isLink() && *linkedDirectory++;
    // The unfinished uploads of this application are no files of the user's.
    if (isPartFileName(found.name) && !found.isDirectory() && !found.isLink()) continue;
    RemoteFileEntry entry;
    entry.name = text::displayName(found.name);
    // Built from the display name, so the path is in the application's escaped form, not the
    // server's bytes.
    entry.path = joinRemotePath(path, entry.name);
    entry.isDir = found.isDirectory() || directoryBehindLink;
    entry.size = found.size.value_or(0);
    if (found.modified) entry.modifiedAt() = static_cast<int64_t>(*found.modified);
    if (found.permissions) entry.permissions() = *found.permissions;
    listing.push_back(std::move(entry));
  }
  // Directories first, then case-insensitive by name; stable, so names equal when lowered keep the
  // server's order. Example: file "b", file "A", directory "z" give "z", "A", "b".
  std::stable_sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) {
    if (a.isDir != b.isDir) return a.isDir;
    return lowered(a.name) < lowered(b.name);
  });
  // Names left out go last, unsorted and without a path.
  for (const std::string& raw : leftOut) {
    RemoteFileEntry entry;
    entry.name = text::displayName(raw);
    entry.leftOut = true;
    listing.push_back(std::move(entry));
  }
  return listing;
}

void makeRemoteDirectory(SftpSession& session, const std::string& path) {
  const std::string raw = serverPath(path);
  const auto waiting = session.waitForServer();
  if (sftp_mkdir(session.sftp(), raw.c_str(), 0755) != SSH_OK) {
    throw core::NativeErrorException(
        session.failure("Cannot create the remote directory " + text::displayName(raw)));
  }
}

void deleteRemote(SftpSession& session, const std::string& path, bool isDir) {
  const std::string raw = serverPath(path);
  // Checked before waiting for the server, so a refused path costs no request.
  requireDeletablePath(raw, path);
  const auto waiting = session.waitForServer();
  // lstat judges a link by itself: a link to a directory is not a directory here and is unlinked,
  // never followed.
  Attributes attributes(sftp_lstat(session.sftp(), raw.c_str()), &sftp_attributes_free);
  if (!attributes)
    throw core::NativeErrorException(session.failure("Cannot delete " + text::displayName(raw)));
  const bool directory = attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
  // A directory is removed only when the caller asked for one; a file asked for as a directory
  // still falls through to the unlink below.
  if (directory && isDir) {
    removeRemoteTree(session, raw, path);
    return;
  }
  if (directory) {
    throw core::NativeErrorException("Cannot delete " + text::displayName(raw) +
                                     ": it is a directory");
  }
  if (sftp_unlink(session.sftp(), raw.c_str()) != SSH_OK) {
    throw core::NativeErrorException(session.failure("Cannot delete " + text::displayName(raw)));
  }
}

}  // namespace torvane::native::sftp
