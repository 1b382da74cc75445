// Directory work on the VM over one SFTP session.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "native/src/sftp/name_reply.h"
#include "native/src/sftp/sftp_session.h"
#include "torvane/schema/records.h"

namespace torvane::native::sftp {

// Remote paths here are as the application has them (see native/src/text/shown_names.h).

// The entries of a directory, directories first, then by name; each entry's path is the listed
// folder's path and the displayable name. Names that cannot be a child's (names with "/" or NUL,
// an empty one) follow as entries that are only to be said (leftOut, no path); "." and ".." are
// left out. A link to a directory is listed as a directory. The part files
// of unfinished uploads (see part_files.h) are left out.
std::vector<RemoteFileEntry> listRemoteDirectory(SftpSession& session, const std::string& path);

// The entries of directory `raw` (the server's bytes; `shown` in messages) as the server sent
// them, without the names that cannot be a child's; those but "." and ".." go to `leftOut`.
std::vector<ServerEntry> readServerEntries(SftpSession& session, const std::string& raw,
                                           const std::string& shown,
                                           std::vector<std::string>* leftOut = nullptr);

// Adds the entries of a directory read's NAME answer `body` to `entries`, without the names that
// cannot be a child's; those but "." and ".." go to `leftOut`.
void appendChildEntries(std::string_view body, const std::string& shown,
                        std::vector<ServerEntry>& entries,
                        std::vector<std::string>* leftOut = nullptr);

void makeRemoteDirectory(SftpSession& session, const std::string& path);

// Deletes a file or link, or with `isDir` a directory and everything below it. Links are removed
// themselves, never followed. The root and paths with "." or ".." segments are refused, and so
// is a tree that is too deep or contains itself.
void deleteRemote(SftpSession& session, const std::string& path, bool isDir);

}  // namespace torvane::native::sftp
