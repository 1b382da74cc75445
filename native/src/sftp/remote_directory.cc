#include "native/src/sftp/remote_directory.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/transfer_paths.h"

namespace torvane::native {
namespace {

using Attributes = std::unique_ptr<sftp_attributes_struct, decltype(&sftp_attributes_free)>;

struct DirectoryEntry {
  std::string name;
  uint8_t type;
};

std::vector<DirectoryEntry> readEntries(SftpSession& session, const std::string& path,
                                        std::vector<RemoteFileEntry>* listing) {
  sftp_dir dir = sftp_opendir(session.sftp(), path.c_str());
  if (!dir) throw NativeErrorException(session.failure("Cannot open the remote directory " + path));
  std::vector<DirectoryEntry> entries;
  while (true) {
    Attributes attributes(sftp_readdir(session.sftp(), dir), &sftp_attributes_free);
    if (!attributes) break;
    const std::string name = attributes->name ? attributes->name : "";
    if (name.empty() || name == "." || name == "..") continue;
    entries.push_back({name, attributes->type});
    if (listing) {
      RemoteFileEntry entry;
      entry.name = name;
      entry.path = joinRemotePath(path, name);
      entry.isDir = attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
      entry.size = attributes->size;
      if (attributes->flags & SSH_FILEXFER_ATTR_ACMODTIME) {
        entry.extraNumberA = static_cast<int64_t>(attributes->mtime);
      }
      if (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
        entry.extraNumberB = attributes->permissions;
      }
      listing->push_back(std::move(entry));
    }
  }
  const bool complete = sftp_dir_eof(dir);
  sftp_closedir(dir);
  if (!complete)
    throw NativeErrorException(session.failure("Cannot read the remote directory " + path));
  return entries;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void deleteDirectoryTree(SftpSession& session, const std::string& path) {
  for (const auto& entry : readEntries(session, path, nullptr)) {
    const std::string child = joinRemotePath(path, entry.name);
    // The listing's types are those of the entries themselves: a link to a directory is a link.
    if (entry.type == SSH_FILEXFER_TYPE_DIRECTORY) {
      deleteDirectoryTree(session, child);
    } else if (sftp_unlink(session.sftp(), child.c_str()) != SSH_OK) {
      throw NativeErrorException(session.failure("Cannot delete " + child));
    }
  }
  if (sftp_rmdir(session.sftp(), path.c_str()) != SSH_OK) {
    throw NativeErrorException(session.failure("Cannot delete the directory " + path));
  }
}

}  // namespace

std::vector<RemoteFileEntry> listRemoteDirectory(SftpSession& session, const std::string& path) {
  const auto waiting = session.waitForServer();
  std::vector<RemoteFileEntry> listing;
  readEntries(session, path, &listing);
  std::stable_sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) {
    if (a.isDir != b.isDir) return a.isDir;
    return lowered(a.name) < lowered(b.name);
  });
  return listing;
}

void makeRemoteDirectory(SftpSession& session, const std::string& path) {
  const auto waiting = session.waitForServer();
  if (sftp_mkdir(session.sftp(), path.c_str(), 0755) != SSH_OK) {
    throw NativeErrorException(session.failure("Cannot create the remote directory " + path));
  }
}

void deleteRemote(SftpSession& session, const std::string& path, bool isDir) {
  if (remoteNameOf(path).empty())
    throw NativeErrorException("Refusing to delete the root directory");
  const auto waiting = session.waitForServer();
  Attributes attributes(sftp_lstat(session.sftp(), path.c_str()), &sftp_attributes_free);
  if (!attributes) throw NativeErrorException(session.failure("Cannot delete " + path));
  const bool directory = attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
  if (directory && isDir) {
    deleteDirectoryTree(session, path);
    return;
  }
  if (directory) {
    throw NativeErrorException("Cannot delete " + path + ": it is a directory");
  }
  if (sftp_unlink(session.sftp(), path.c_str()) != SSH_OK) {
    throw NativeErrorException(session.failure("Cannot delete " + path));
  }
}

}  // namespace torvane::native
